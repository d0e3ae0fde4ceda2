// The autoplayer's forecast held to what the engine and a real flying platform then do: which frames
// take a physics step, and where the platform is after each of the next frames, from any moment of
// its cycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/AutoPlayerForecast.h"
#include "content/TrackTemplates.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "play/FlyPlatform.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using vozi::FlyPlatform;
using vozi::autoplay::FlightMirror;
using vozi::autoplay::FlightPath;
using vozi::autoplay::FlightWatch;
using vozi::autoplay::FrameClock;

constexpr float kFrame = 1.f / 60.f;

class StepCounter : public engine::Behaviour {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

TEST(FrameClockTest, KeepsTheEnginesTimeAndItsPhysicsSteps) {
    engine::Engine eng;
    auto* counter = GameObject::Create("counter")->AddComponent<StepCounter>();
    FrameClock clock;
    eng.Frame(kFrame);  // the counter starts in this frame and steps from the next on
    clock.Advance();
    int stepFrames = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        const int before = counter->steps;
        eng.Frame(kFrame);
        const int steps = clock.Advance();
        ASSERT_EQ(counter->steps - before, steps) << "frame " << frame;
        ASSERT_EQ(clock.time(), eng.time()) << "frame " << frame;
        stepFrames += steps;
    }
    EXPECT_EQ(stepFrames, 2500);  // 0.02 s steps in 1/60 s frames: five frames of six
}

// A flying platform laid as the track builder lays one, watched from the frame it is laid.
class FlightForecastTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }

    // A fresh engine and clock (the old engine goes first: only one runs at a time).
    void Restart() {
        eng.reset();
        eng = std::make_unique<engine::Engine>();
        clock = FrameClock();
        eng->Frame(kFrame);
        clock.Advance();
    }

    GameObject* Lay(int forceState, int blockTime, const std::string& axis) {
        GameObject* p = engine::Instantiate(vozi::content::TrackTemplate(vozi::content::kFlyPlatform), kHome);
        auto* fly = p->GetComponent<FlyPlatform>();
        fly->disableMove = false;
        fly->moveDirection = axis;
        fly->forceState = forceState;
        fly->blockTime = blockTime;
        return p;
    }

    void Frame(FlightWatch& watch) {
        eng->Frame(kFrame);
        clock.Advance();
        watch.Observe(eng->time());
    }

    // Plays on for `frames` frames and checks each position against the forecast made now.
    void ExpectForecastHolds(FlightWatch& watch, GameObject* platform, int frames, const std::string& what) {
        const std::optional<FlightMirror> mirror = watch.Mirror();
        ASSERT_TRUE(mirror) << what;
        ASSERT_TRUE(mirror->known()) << what;
        const std::vector<Vector3> path = FlightPath(*mirror, clock, frames);
        for (int i = 1; i <= frames; ++i) {
            Frame(watch);
            const Vector3 real = platform->transform()->position();
            const Vector3 told = path[static_cast<std::size_t>(i)];
            ASSERT_NEAR(real.x, told.x, 1e-4f) << what << ", frame " << i << " of the forecast";
            ASSERT_NEAR(real.z, told.z, 1e-4f) << what << ", frame " << i << " of the forecast";
        }
    }

    static constexpr Vector3 kHome{20, 0, 30};
    std::unique_ptr<engine::Engine> eng;
    FrameClock clock;
};

TEST_F(FlightForecastTest, FollowsThePlatformFromEveryMomentOfItsCycle) {
    // Every start phase, the forecast made at the laying and at moments spread over two cycles (in
    // pauses and in moves alike) follows the platform frame for frame for four seconds.
    for (int phase = 0; phase < 8; ++phase) {
        for (int waited : {0, 1, 37, 95, 160, 250, 333, 480}) {
            Restart();
            GameObject* platform = Lay(phase, 0, phase % 2 ? "x" : "z");
            FlightWatch watch(platform);
            for (int i = 0; i < waited; ++i) Frame(watch);
            ExpectForecastHolds(
                watch, platform, 240,
                "phase " + std::to_string(phase) + ", forecast after " + std::to_string(waited) + " frames");
        }
    }
}

TEST_F(FlightForecastTest, KeepsTheStartDelayOfARebuiltTrack) {
    GameObject* platform = Lay(2, 1500, "x");
    FlightWatch watch(platform);
    ExpectForecastHolds(watch, platform, 200, "forecast at the laying");
    ExpectForecastHolds(watch, platform, 200, "forecast after the delay");
}

TEST_F(FlightForecastTest, APlatformThatStoppedForGoodStaysPut) {
    GameObject* platform = Lay(1, 0, "x");
    FlightWatch watch(platform);
    for (int i = 0; i < 20; ++i) Frame(watch);  // on its way out
    platform->GetComponent<FlyPlatform>()->shouldStopMoving = true;
    const Vector3 at = platform->transform()->position();
    const std::vector<Vector3> path = FlightPath(*watch.Mirror(), clock, 100);
    EXPECT_EQ(path.back(), at);
}

TEST_F(FlightForecastTest, APlatformThatDrawsItsOwnPhaseIsUnknownUntilItStarts) {
    GameObject* platform = Lay(-1, 0, "x");
    FlightWatch watch(platform);
    EXPECT_FALSE(watch.Mirror()->known());
    Frame(watch);
    ExpectForecastHolds(watch, platform, 240, "random phase, after it started");
}

}  // namespace

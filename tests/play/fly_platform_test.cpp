// The flight of flying and moving jump platforms: the eight-phase cycle from every start phase, the
// start delay, stopping for good, and the switches that keep a platform still.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "play/FlyPlatform.h"
#include "play/track_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using tracktest::kFrame;
using tracktest::TrackWorld;
using vozi::FlyPlatform;

constexpr Vector3 kHome{20, 0, 30};
constexpr float kPause = 0.8f;
constexpr float kMove = 0.5f;  // 2 units at the default 4 units per second

// One stretch of the cycle: a pause at `to`, or a move from `from` to `to` (multiples of the offset
// from home), from `begin` to `end` seconds after the motion began.
struct Stretch {
    bool pause;
    float from, to;
    double begin, end;
};

// The stretches from start phase `phase` on: phases 0, 2, 4, 6 pause 0.8 s at home, +offset, home,
// -offset; 1, 3, 5, 7 travel to +offset, home, -offset, home.
std::vector<Stretch> Cycle(int phase, double until) {
    constexpr float kStop[8] = {0, 1, 1, 0, 0, -1, -1, 0};  // where each phase ends
    std::vector<Stretch> out;
    for (double t = 0; t < until; phase = (phase + 1) % 8) {
        const bool pause = phase % 2 == 0;
        const double length = pause ? kPause : kMove;
        out.push_back({pause, kStop[(phase + 7) % 8], kStop[phase], t, t + length});
        t += length;
    }
    return out;
}

// Where the platform starts in that phase.
float StartReach(int phase) {
    const Stretch first = Cycle(phase, 0.1).front();
    return first.pause ? first.to : first.from;
}

class FlightTest : public ::testing::Test {
protected:
    // A flying platform at kHome, switched on as the track builder does before it starts.
    FlyPlatform* Fly(int forceState, const std::string& axis = "x", int blockTime = 0, Vector3 home = kHome) {
        GameObject* p = w.Lay(vozi::content::kFlyPlatform, home);
        auto* flight = p->GetComponent<FlyPlatform>();
        flight->disableMove = false;
        flight->moveDirection = axis;
        flight->forceState = forceState;
        flight->blockTime = blockTime;
        return flight;
    }
    static Vector3 At(const FlyPlatform* f) { return f->transform()->position(); }
    // The signed distance from home along the axis, in units of the 2-unit offset.
    static float Reach(const FlyPlatform* f) {
        const Vector3 d = At(f) - f->pos;
        return (f->moveDirection == "x" ? d.x : d.z) / FlyPlatform::kReach;
    }

    TrackWorld w;
};

TEST_F(FlightTest, EveryStartPhaseRunsTheCycleAndStartsWhereThatPhaseBegins) {
    // forceState 2 along x starts at home + (2, 0, 0), pauses 0.8 s, then flies home; forceState 1
    // sets off towards home + offset at once; and so on round the cycle, along either axis. Checked
    // in the middle of every stretch, so that the frame on which a move or pause ends does not count.
    for (const char* axis : {"x", "z"}) {
        for (int phase = 0; phase < 8; ++phase) {
            SCOPED_TRACE(std::string(axis) + " phase " + std::to_string(phase));
            TrackWorld local;
            GameObject* p = local.Lay(vozi::content::kFlyPlatform, kHome);
            auto* f = p->GetComponent<FlyPlatform>();
            f->disableMove = false;
            f->moveDirection = axis;
            f->forceState = phase;
            local.Frames(1);  // starts, and runs the first phase at once (no start delay)
            const double begun = local.eng->time();
            EXPECT_EQ(f->pos, kHome);
            EXPECT_EQ(Reach(f), StartReach(phase));
            for (const Stretch& s : Cycle(phase, 7.0)) {
                local.eng->RunFor(begun + (s.begin + s.end) / 2 - local.eng->time(), kFrame);
                const Vector3 across = At(f) - kHome;
                EXPECT_EQ(std::string(axis) == "x" ? across.z : across.x, 0.f)
                    << "it flies along its axis only";
                EXPECT_EQ(across.y, 0.f);
                if (s.pause) {
                    EXPECT_EQ(Reach(f), s.to) << "pausing at " << s.begin;
                    EXPECT_TRUE(f->isTakingBreak);
                } else {
                    EXPECT_GT(Reach(f), std::min(s.from, s.to)) << "moving at " << s.begin;
                    EXPECT_LT(Reach(f), std::max(s.from, s.to)) << "moving at " << s.begin;
                    EXPECT_FALSE(f->isTakingBreak);
                }
            }
        }
    }
}

TEST_F(FlightTest, AFullCycleLastsFivePointTwoSeconds) {
    // Arrivals at the far stop on the positive side, one cycle apart.
    FlyPlatform* f = Fly(1);
    std::vector<double> arrivals;
    bool wasThere = false;
    while (w.eng->time() < 12.0) {
        w.Frames(1);
        const bool there = f->isTakingBreak && Reach(f) == 1.f;
        if (there && !wasThere) arrivals.push_back(w.eng->time());
        wasThere = there;
    }
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_NEAR(arrivals[1] - arrivals[0], 5.2, 2.5 * kFrame);
    EXPECT_NEAR(arrivals[2] - arrivals[1], 5.2, 2.5 * kFrame);
}

TEST_F(FlightTest, PlatformsGivenPhasesTwoApartKeepTheirRelation) {
    // The track builder gives neighbouring flying cells the phases k, k + 2, k + 4, k + 6: k and
    // k + 4 are mirror images of each other across home, and so are k + 2 and k + 6.
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        TrackWorld local;
        FlyPlatform* f[4];
        for (int i = 0; i < 4; ++i) {
            // Home on x = 0: a flight to +2 and one to -2 then take mirrored steps to the bit.
            GameObject* p = local.Lay(vozi::content::kFlyPlatform, {0, 0, 2.f * static_cast<float>(i)});
            f[i] = p->GetComponent<FlyPlatform>();
            f[i]->disableMove = false;
            f[i]->moveDirection = "x";
            f[i]->forceState = (k + 2 * i) % 8;
        }
        for (int frame = 0; frame < 330; ++frame) {
            local.Frames(1);
            ASSERT_NEAR(Reach(f[0]), -Reach(f[2]), 1e-5) << "frame " << frame;
            ASSERT_NEAR(Reach(f[1]), -Reach(f[3]), 1e-5) << "frame " << frame;
        }
    }
}

TEST_F(FlightTest, NothingMovesBeforeTheStartDelayHasPassed) {
    FlyPlatform* f = Fly(1, "z", 1500);
    w.Frames(1);
    const double started = f->initTime;
    while (w.eng->time() - started < 1.5 - 1e-6) {
        EXPECT_EQ(At(f), kHome) << "at " << w.eng->time() - started;
        EXPECT_FALSE(f->isMovingStart);
        w.Frames(1);
    }
    // The frame that reaches 1.5 s starts the motion; the next one moves.
    EXPECT_TRUE(f->isMovingStart);
    w.Frames(1);
    EXPECT_GT(Reach(f), 0.f);
    w.Run(0.6);
    EXPECT_EQ(At(f), (kHome + Vector3{0, 0, 2}));
}

TEST_F(FlightTest, StoppingDuringAPauseCancelsTheRestOfTheCycle) {
    FlyPlatform* f = Fly(2, "x");  // starts pausing at +offset
    w.Frames(1);
    w.Run(0.3);
    ASSERT_TRUE(f->isTakingBreak);
    ASSERT_TRUE(f->IsInvoking("setPlatformDestination"));
    const int state = f->state;
    f->shouldStopMoving = true;
    w.Run(3.0);  // past the scheduled end of the pause
    EXPECT_EQ(At(f), (kHome + Vector3{2, 0, 0}));
    EXPECT_EQ(f->state, state) << "the scheduled call did nothing";
    EXPECT_FALSE(f->IsInvoking("setPlatformDestination")) << "and scheduled no further pause";
}

TEST_F(FlightTest, StoppingDuringAMoveLeavesThePlatformWhereItIs) {
    FlyPlatform* f = Fly(1, "x");
    w.Frames(1);
    w.Run(0.25);
    f->shouldStopMoving = true;
    const Vector3 there = At(f);
    ASSERT_GT(there.x, kHome.x + 0.5f);
    ASSERT_LT(there.x, kHome.x + 1.5f);
    w.Run(6.0);
    EXPECT_EQ(At(f), there);
}

TEST_F(FlightTest, SwitchedOffOrWithoutAnAxisThePlatformNeverMoves) {
    {
        SCOPED_TRACE("switched off");
        TrackWorld local;
        GameObject* p = local.Lay(vozi::content::kFlyPlatform, kHome);
        auto* f = p->GetComponent<FlyPlatform>();
        f->moveDirection = "x";
        f->forceState = 2;
        local.Run(6.0);
        EXPECT_EQ(p->transform()->position(), kHome) << "not even placed where its phase would begin";
        EXPECT_TRUE(p->GetComponent<engine::Rigidbody>()->isKinematic);
        EXPECT_FALSE(p->GetComponent<engine::Rigidbody>()->useGravity);
    }
    {
        SCOPED_TRACE("no axis");
        TrackWorld local;
        GameObject* p = local.Lay(vozi::content::kFlyPlatform, kHome);
        auto* f = p->GetComponent<FlyPlatform>();
        f->disableMove = false;
        f->moveDirection = "";
        f->forceState = 2;
        local.Frames(1);
        // Placed where phase 2 begins (the offset of an axis other than "x" is along z), then still.
        const Vector3 placed = p->transform()->position();
        EXPECT_EQ(placed, (kHome + Vector3{0, 0, 2}));
        local.Run(6.0);
        EXPECT_EQ(p->transform()->position(), placed);
        EXPECT_FALSE(f->isMovingStart);
    }
}

TEST_F(FlightTest, AnyAxisOtherThanXFliesAlongZ) {
    FlyPlatform* f = Fly(1, "sideways");
    w.Frames(1);
    w.Run(0.6);
    EXPECT_EQ(At(f), (kHome + Vector3{0, 0, 2}));
}

TEST_F(FlightTest, AStartPhaseBeyondTheCycleIsTakenRoundIt) {
    // Phases past 7 have no entry in the cycle; they are read round it (10 is phase 2).
    FlyPlatform* f = Fly(10, "x");
    w.Frames(1);
    EXPECT_EQ(At(f), (kHome + Vector3{2, 0, 0}));
    EXPECT_EQ(f->state, 3);
}

TEST_F(FlightTest, ARandomStartPhaseIsOneOfTheEight) {
    std::vector<int> seen(8, 0);
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        TrackWorld local(seed);
        GameObject* p = local.Lay(vozi::content::kFlyPlatform, kHome);
        auto* f = p->GetComponent<FlyPlatform>();
        f->disableMove = false;
        f->moveDirection = "x";
        local.Frames(1);
        ASSERT_GE(f->state, 0);
        ASSERT_LT(f->state, 8);
        const int phase = (f->state + 7) % 8;  // the phase that has just run
        ++seen[static_cast<size_t>(phase)];
        EXPECT_EQ(Reach(f), StartReach(phase));
    }
    for (int phase = 0; phase < 8; ++phase) EXPECT_GT(seen[static_cast<size_t>(phase)], 0) << phase;
}

TEST_F(FlightTest, TheBallCannotPushAFlyingPlatform) {
    // Once flying the platform is handed to the physics engine; the ball landing and rolling on it
    // must not move it off its path.
    FlyPlatform* f = Fly(0, "x");  // pauses at home for 0.8 s first
    w.Frames(1);
    GameObject* ball = engine::GameObject::Create("Ball");
    ball->transform()->SetPosition(kHome + Vector3{0, 2, 0});
    ball->AddComponent<engine::Rigidbody>();
    ball->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    w.Run(0.7);
    EXPECT_NEAR(ball->transform()->position().y, 1.f, 0.02f) << "the ball rests on the platform";
    EXPECT_EQ(At(f), kHome);
    w.Run(0.6);  // flying out under the ball
    EXPECT_EQ(At(f).y, kHome.y);
    EXPECT_EQ(At(f).z, kHome.z);
}

}  // namespace

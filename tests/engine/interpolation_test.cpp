// Drawn poses between physics steps: even motion on screen at 60 frames a second, a jump to a new
// place never smoothed, a follower moved with its leader, and the simulation left as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/MotionInterpolation.h"
#include "engine/Physics.h"
#include "scenarios/PlayWorld.h"

namespace {

using engine::Vector3;

constexpr float kFrame = 1.f / 60.f;

engine::GameObject* Body(Vector3 at, Vector3 velocity) {
    engine::GameObject* g = engine::GameObject::Create("Body");
    g->transform()->SetPosition(at);
    auto* rb = g->AddComponent<engine::Rigidbody>();
    rb->useGravity = false;
    rb->velocity = velocity;
    g->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    return g;
}

float DrawnX(engine::Engine& eng, engine::GameObject* g) {
    Vector3 p;
    engine::Quaternion r;
    eng.interpolation().Pose(g, p, r);
    return p.x;
}

TEST(MotionInterpolationTest, ABodyIsDrawnMovingEvenlyWhileItsStepsComeUnevenly) {
    engine::Engine eng;
    eng.interpolation().SetEnabled(true);
    engine::GameObject* g = Body({0, 5, 0}, {6, 0, 0});
    for (int i = 0; i < 10; ++i) eng.Frame(kFrame);
    std::vector<float> drawn, stepped;
    for (int i = 0; i < 60; ++i) {
        eng.Frame(kFrame);
        drawn.push_back(DrawnX(eng, g));
        stepped.push_back(g->transform()->position().x);
    }
    const float perFrame = 6.f * kFrame;
    int stillFrames = 0;
    for (size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_NEAR(drawn[i] - drawn[i - 1], perFrame, 0.01f) << "frame " << i;
        if (stepped[i] == stepped[i - 1]) ++stillFrames;
    }
    EXPECT_GE(stillFrames, 8) << "one frame in six takes no physics step";
    // Drawn at most one step behind where the body is.
    EXPECT_LE(stepped.back() - drawn.back(), 6.f * engine::Engine::kFixedStep + 1e-4f);
    EXPECT_GE(stepped.back() - drawn.back(), -1e-4f);
}

TEST(MotionInterpolationTest, APlaceSetByCodeIsDrawnAsItIsAndAFollowerMovesWithItsLeader) {
    engine::Engine eng;
    eng.interpolation().SetEnabled(true);
    engine::GameObject* g = Body({0, 5, 0}, {6, 0, 0});
    engine::GameObject* shadow = engine::GameObject::Create("Shadow");
    eng.interpolation().DrawWith(shadow, g);
    for (int i = 0; i < 7; ++i) eng.Frame(kFrame);
    shadow->transform()->SetPosition({g->transform()->position().x, 0, 0});
    const float lag = g->transform()->position().x - DrawnX(eng, g);
    ASSERT_GT(lag, 1e-3f);
    EXPECT_NEAR(DrawnX(eng, shadow), shadow->transform()->position().x - lag, 1e-5f);
    // Moved by code after the step (a respawn): drawn where it is at once.
    g->transform()->SetPosition({40, 5, 0});
    EXPECT_EQ(DrawnX(eng, g), 40.f);
    // Switched off, everything is drawn where it is.
    eng.Frame(kFrame);
    eng.interpolation().SetEnabled(false);
    EXPECT_EQ(DrawnX(eng, g), g->transform()->position().x);
}

// Drawing between the steps changes nothing of the game: the same attempt with and without it
// ends bit for bit alike.
TEST(MotionInterpolationTest, TheSimulationIsTheSameWithItOn) {
    auto play = [](bool smooth) {
        scenarios::PlayWorld w({{"levelNum", 2}});
        w.eng->interpolation().SetEnabled(smooth);
        w.Click("startBtn");
        w.Drive([] { return false; }, 6.0);
        std::vector<Vector3> poses;
        for (const auto& o : w.eng->objects())
            if (o->activeInHierarchy()) poses.push_back(o->transform()->position());
        poses.push_back(w.Ball()->rb->velocity);
        poses.push_back({static_cast<float>(w.Score()->score), static_cast<float>(w.eng->frameCount()), 0});
        return poses;
    };
    const auto plain = play(false), smooth = play(true);
    ASSERT_EQ(plain.size(), smooth.size());
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_TRUE(engine::SameBits(plain[i], smooth[i])) << i;
}

}  // namespace

// A new cell rises into place: drawn `from` away at first, closing in with an easing out, its
// children with it, and exactly where it is once the arrival is over; its own position never moves.
TEST(MotionInterpolationTest, AnArrivingObjectAndWhatHangsFromItAreDrawnClosingInThenInPlace) {
    engine::Engine eng;
    engine::GameObject* cell = engine::GameObject::Create("Cell");
    cell->transform()->SetPosition({4, 0, 6});
    engine::GameObject* mark = engine::GameObject::Create("Mark", cell->transform());
    mark->transform()->SetLocalPosition({0, 0.5f, 0});
    engine::GameObject* other = engine::GameObject::Create("Other");
    eng.Frame(kFrame);
    eng.interpolation().Arrive(cell, {0, -2, 0}, eng.time(), 0.3f);
    auto drawnY = [&](engine::GameObject* g) {
        Vector3 p;
        engine::Quaternion r;
        eng.interpolation().Pose(g, p, r);
        return p.y;
    };
    EXPECT_NEAR(drawnY(cell), -2.f, 1e-5f);
    EXPECT_NEAR(drawnY(mark), -1.5f, 1e-5f) << "the child rises with it";
    EXPECT_EQ(drawnY(other), 0.f);
    std::vector<float> rise;
    for (int i = 0; i < 18; ++i) {
        eng.Frame(kFrame);
        rise.push_back(drawnY(cell));
    }
    for (size_t i = 1; i < rise.size(); ++i) EXPECT_GE(rise[i], rise[i - 1]) << i;
    EXPECT_GT(rise[2] - rise[0], rise[12] - rise[10]) << "quick at first, settling softly";
    EXPECT_EQ(rise.back(), 0.f) << "in place after 0.3 s";
    EXPECT_EQ(cell->transform()->position().y, 0.f) << "only the drawing moved";
}

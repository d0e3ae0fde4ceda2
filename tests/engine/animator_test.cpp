/*
 * Plays clips built by hand on a small tree of objects and reads the results back from the
 * transforms, colours and active flags they write to. The fixture nests badge under label under
 * panel, puts the animator on the panel and runs one frame, so start-up is over before a test adds
 * states. A test then registers clips with AddState, starts one with Play and steps time in frames
 * of 0.1 s, so expected values follow from the number of frames since the last Play. Track paths
 * start from the panel, and an empty path means the panel itself.
 */
#include "engine/Animator.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Ui.h"

using namespace engine;

namespace {

constexpr float kStep = 0.1f;  // frame length used throughout; clip keys sit on multiples of it

// A panel with an image, a text child and an animator on the panel.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        panel = GameObject::Create("panel");
        panel->AddComponent<Image>()->color = Color::White();
        label = GameObject::Create("label", panel->transform());
        label->AddComponent<Text>()->color = Color::Black();
        badge = GameObject::Create("badge", label->transform());
        animator = panel->AddComponent<Animator>();
        engine.Frame(kStep);  // Awake and Start
    }
    // Constructed before the fixture's constructor body runs, so there is an engine in place when
    // the objects are created.
    Engine engine;
    GameObject* panel;
    GameObject* label;
    GameObject* badge;
    Animator* animator;
};

void ExpectVec(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

}  // namespace

TEST_F(AnimatorTest, TracksMoveTheirTargetsOverTimeAndHoldTheEnd) {
    // The tracks end at 0.2, 0.3 and 0.4 s, so the shorter ones must hold their last value while
    // the longer ones go on.
    AnimationClip show;
    show.tracks = {
        AnimationTrack::Position("", {{0, {0, 0, 0}}, {0.4f, {0, 44, 0}}}),
        AnimationTrack::Scale("label", {{0, {1, 1, 1}}, {0.2f, {2, 2, 2}}}),
        AnimationTrack::Rotation("label", {{0, {0, 0, 0}}, {0.4f, {0, 0, 90}}}),
        AnimationTrack::Colour("", {{0, Color(1, 1, 1, 1)}, {0.4f, Color(1, 0, 0, 1)}}),
        AnimationTrack::Alpha("label", {{0, 1.f}, {0.4f, 0.f}}),
        AnimationTrack::Active("label/badge", {{0, false}, {0.3f, true}}),
    };
    animator->AddState("Show", show);

    animator->Play("Show");  // the first pose at once
    ExpectVec(panel->transform()->localPosition(), {0, 0, 0});
    EXPECT_FALSE(badge->activeSelf());

    // Two frames bring the clip to half of 0.4 s: 44 becomes 22, 90 degrees becomes 45, and green
    // falling from 1 to 0 reads 0.5. The scale track is already at its last key.
    engine.Frame(kStep);
    engine.Frame(kStep);  // t = 0.2
    ExpectVec(panel->transform()->localPosition(), {0, 22, 0});
    ExpectVec(label->transform()->localScale(), {2, 2, 2});
    EXPECT_NEAR(label->transform()->localEulerAngles().z, 45.f, 1e-2f);
    EXPECT_NEAR(panel->GetComponent<Image>()->color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(label->GetComponent<Text>()->color.a, 0.5f, 1e-4f);
    EXPECT_EQ(label->GetComponent<Text>()->color.r, 0.f);  // alpha leaves the rest alone
    EXPECT_FALSE(badge->activeSelf());                     // the active flag steps, it does not blend

    // The third frame reaches the key at 0.3 s, and the flag turns on.
    engine.Frame(kStep);
    EXPECT_TRUE(badge->activeSelf());

    // Eight frames in all make 0.8 s, twice the time of the last key.
    for (int i = 0; i < 5; ++i) engine.Frame(kStep);  // well past the end
    EXPECT_TRUE(animator->IsFinished());
    ExpectVec(panel->transform()->localPosition(), {0, 44, 0});
    EXPECT_EQ(panel->GetComponent<Image>()->color, Color(1, 0, 0, 1));
}

TEST_F(AnimatorTest, LoopsWrapAndFinishedClipsGoOnToTheirNextState) {
    AnimationClip blink;
    blink.loop = true;
    blink.tracks = {AnimationTrack::Alpha("", {{0, 0.f}, {0.4f, 1.f}})};
    AnimationClip intro;
    intro.next = "Blink";
    intro.tracks = {AnimationTrack::Position("", {{0, {0, 0, 0}}, {0.2f, {10, 0, 0}}})};
    animator->AddState("Blink", blink);
    animator->AddState("Intro", intro);

    animator->Play("Intro");
    engine.Frame(kStep);
    EXPECT_EQ(animator->currentState(), "Intro");
    // The second frame reaches the end of the 0.2 s clip, and the change to Blink happens within
    // that same frame.
    engine.Frame(kStep);
    EXPECT_EQ(animator->currentState(), "Blink");
    // Blink has no position track, so the panel keeps the last pose Intro gave it.
    ExpectVec(panel->transform()->localPosition(), {10, 0, 0});

    // Blink's time starts from 0 at the change, so 0.5 s wraps to 0.1 s, a quarter of the way from
    // 0 to 1.
    for (int i = 0; i < 5; ++i) engine.Frame(kStep);  // 0.5 s into a 0.4 s loop
    EXPECT_NEAR(panel->GetComponent<Image>()->color.a, 0.25f, 1e-3f);
    EXPECT_FALSE(animator->IsFinished());
}

TEST_F(AnimatorTest, PlayRestartsAndDefaultStateRunsOnEveryActivation) {
    AnimationClip rise;
    rise.tracks = {AnimationTrack::Position("", {{0, {0, 0, 0}}, {1.f, {0, 10, 0}}})};
    animator->AddState("Rise", rise);
    // Set after the fixture's first frame, so it takes effect at the next activation and the first
    // run needs an explicit Play.
    animator->defaultState = "Rise";

    animator->Play("Rise");
    for (int i = 0; i < 5; ++i) engine.Frame(kStep);
    EXPECT_NEAR(panel->transform()->localPosition().y, 5.f, 1e-3f);
    // Playing the state that is already running starts it over, and the pose at time 0 is written
    // inside Play, without waiting for a frame.
    animator->Play("Rise");
    EXPECT_EQ(animator->stateTime(), 0.f);
    EXPECT_EQ(panel->transform()->localPosition().y, 0.f);

    // Moves the time away from 0 again, otherwise the restart on activation could not be told from
    // no restart.
    for (int i = 0; i < 5; ++i) engine.Frame(kStep);
    panel->SetActive(false);
    // No frame follows, so the default state must begin within SetActive itself.
    panel->SetActive(true);
    EXPECT_EQ(animator->currentState(), "Rise");
    EXPECT_EQ(animator->stateTime(), 0.f);
}

TEST_F(AnimatorTest, UnknownStatesAndMissingPathsAreLoggedOnceAndIgnored) {
    AnimationClip spin;
    // One good track and one with a path that leads nowhere: the good one must still run.
    spin.tracks = {AnimationTrack::Rotation("", {{0, {0, 0, 0}}, {1.f, {0, 90, 0}}}),
                   AnimationTrack::Position("gone", {{0, {0, 0, 0}}, {1.f, {1, 1, 1}}})};
    animator->AddState("CoinSpin1", spin);
    LogCapture log;
    animator->Play("CoinSpin1");
    EXPECT_EQ(log.Lines().size(), 1u);  // the missing child
    // The same missing path again, in Play and in the frame after it, must add no second line.
    animator->Play("CoinSpin1");
    engine.Frame(kStep);

    animator->Play("CoinSpin9");
    // Two requests for the same unknown state add one line, which makes two with the missing
    // child.
    animator->Play("CoinSpin9");
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("CoinSpin9"));
    EXPECT_EQ(animator->currentState(), "CoinSpin1");  // the playing state goes on
    engine.Frame(kStep);
    // Two frames since the last good Play give 0.2 s, and 0.2 of 90 degrees is 18. Had a failed
    // Play restarted the clip, this would read 9.
    EXPECT_NEAR(panel->transform()->localEulerAngles().y, 18.f, 1e-2f);
}

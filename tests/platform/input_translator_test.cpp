// The front ends' input translation: every press a press and a release, keys on the screen's main
// control, in the real play scene.
#include <gtest/gtest.h>

#include "platform/InputTranslator.h"
#include "scenarios/PlayWorld.h"

namespace {

using scenarios::Overlays;
using scenarios::PlayWorld;
using vozi::platform::InputTranslator;
using Source = InputTranslator::Source;

// One front-end frame: what came in goes to the engine, then the frame runs.
void Frame(PlayWorld& w, InputTranslator& input) {
    input.BeforeFrame(w.eng->input());
    w.eng->Frame(scenarios::kFrame);
}

// A key's down and up in the same batch of events, as a quick key press arrives.
void Key(PlayWorld& w, InputTranslator& input, Source source = Source::Keyboard) {
    input.ConfirmDown(source);
    input.ConfirmUp(source);
    Frame(w, input);
    Frame(w, input);
}

TEST(InputTranslatorTest, AQuickPressGoesDownOnOneFrameAndUpOnTheNext) {
    PlayWorld w({{"levelNum", 2}});
    InputTranslator input;
    engine::InputState& in = w.eng->input();
    input.PointerDown({100, 100});
    input.PointerUp({110, 100});
    input.BeforeFrame(in);
    EXPECT_TRUE(in.pointerDown);
    EXPECT_FALSE(in.pointerUp);
    EXPECT_EQ(in.pointer, (engine::Vector2{100, 100}));
    w.eng->Frame(scenarios::kFrame);
    input.BeforeFrame(in);
    EXPECT_FALSE(in.pointerDown);
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_EQ(in.pointer, (engine::Vector2{110, 100}));
    w.eng->Frame(scenarios::kFrame);
    // One pointer: a key press while the mouse is down is no press, and its release no release.
    input.PointerDown({200, 200});
    input.ConfirmDown(Source::Keyboard);
    input.ConfirmUp(Source::Keyboard);
    input.PointerMove({220, 200});
    input.BeforeFrame(in);
    EXPECT_TRUE(in.pointerDown);
    w.eng->Frame(scenarios::kFrame);
    input.BeforeFrame(in);
    EXPECT_FALSE(in.pointerUp);
    EXPECT_TRUE(in.pointerHeld);
    EXPECT_EQ(in.pointer, (engine::Vector2{220, 200}));
    input.Back();
    input.BeforeFrame(in);
    EXPECT_TRUE(in.backDown);
}

// Space or Enter: the cover's close first, then start; during play, a tap that turns the ball;
// after a fall, continue. A controller's button does the same.
TEST(InputTranslatorTest, KeysReachTheMainControlOrTapTheScreen) {
    for (Source source : {Source::Keyboard, Source::Controller}) {
        PlayWorld w({{"levelNum", 2}}, {}, 7, Overlays::AsShown);
        InputTranslator input;
        vozi::UiManager* ui = w.Ui();
        ASSERT_TRUE(w.Shown(ui->TutorialCover));
        Key(w, input, source);
        EXPECT_FALSE(w.Shown(ui->TutorialCover));
        if (w.Shown(ui->RaffleIntroCover)) Key(w, input, source);
        ASSERT_FALSE(w.Shown(ui->RaffleIntroCover));
        vozi::VoziController* ball = w.Ball();
        ASSERT_FALSE(ball->gameStart);
        Key(w, input, source);
        ASSERT_TRUE(ball->gameStart) << "the key pressed start";
        // Rolling: no main control shows, so a key is a plain tap that turns the ball.
        w.Run(1.0);
        const engine::Vector2 spot = InputTranslator::KeySpot();
        EXPECT_EQ(engine::UiEvents::ButtonAt(spot), nullptr);
        // Let the ball roll off, then continue with a key.
        ASSERT_TRUE(w.RunUntil([&] { return w.Shown(ui->continuePanel); }, 20.0));
        w.Run(0.5);
        const int life = ball->life;
        Key(w, input, source);
        w.Run(0.2);
        EXPECT_FALSE(w.Shown(ui->continuePanel)) << "the key continued";
        EXPECT_EQ(ball->life, life);
        EXPECT_TRUE(ball->shouldResetVelocity);
    }
}

// Two quick key presses that arrive before a slow frame takes the first: each meets the screen as
// its own frame shows it, so the first closes the cover and the second presses start.
TEST(InputTranslatorTest, AKeyPressFindsItsControlWhenItsFrameTakesIt) {
    PlayWorld w({{"levelNum", 2}}, {}, 7, Overlays::AsShown);
    InputTranslator input;
    vozi::UiManager* ui = w.Ui();
    ASSERT_TRUE(w.Shown(ui->TutorialCover));
    if (w.Shown(ui->RaffleIntroCover)) Key(w, input);
    for (int i = 0; i < 2; ++i) {
        input.ConfirmDown(Source::Keyboard);
        input.ConfirmUp(Source::Keyboard);
    }
    for (int i = 0; i < 4; ++i) Frame(w, input);
    EXPECT_FALSE(w.Shown(ui->TutorialCover));
    EXPECT_TRUE(w.Ball()->gameStart) << "the second key pressed start";
}

}  // namespace

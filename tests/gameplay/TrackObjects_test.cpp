// The checkpoint's percentage display and the platform trigger's holding switch.
#include <gtest/gtest.h>

#include <string>

#include "content/TrackTemplates.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "gameplay/CheckPointController.h"
#include "gameplay/TriggerChecker.h"

namespace vozi {
namespace {

using engine::GameObject;

std::string SpriteOf(const engine::Ref<GameObject>& digit) { return digit->GetComponent<engine::SpriteRenderer>()->sprite; }

TEST(CheckPointControllerTest, ShowsTwoDigitsOnlyForZeroToNinetyNine) {
    struct Case {
        int percent;
        const char* tens;
        const char* units;
    };
    // Both digits are drawn for 0 to 99, with a leading zero below ten: 7 gives digit_0 and
    // digit_7. Just past either end, at 100 and -1, both sprites are empty, and -45 must not show
    // the digits of 45.
    const Case cases[] = {
        {45, "digit_4", "digit_5"}, {20, "digit_2", "digit_0"}, {7, "digit_0", "digit_7"}, {0, "digit_0", "digit_0"},
        {99, "digit_9", "digit_9"}, {100, "", ""},               {250, "", ""},               {-1, "", ""},
        {-45, "", ""},
    };
    engine::Engine eng;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        GameObject* cp = engine::Instantiate(content::TrackTemplate(content::kCheckPoint), {0, 0.53f, 0});
        auto* controller = cp->GetComponent<CheckPointController>();
        // Set before the checkpoint's first frame, so that single frame has to fill the sprite
        // list and choose both digits.
        controller->percent = c.percent;
        eng.Frame(1.f / 60);
        ASSERT_EQ(controller->NumSpriteList.size(), 10u);
        EXPECT_EQ(SpriteOf(controller->Digit1), c.tens);
        EXPECT_EQ(SpriteOf(controller->Digit2), c.units);
        EXPECT_FALSE(cp->GetComponent<engine::Rigidbody>()->useGravity);
        // The engine is shared by all cases, so each one takes its checkpoint away again.
        engine::Object::Destroy(cp);
    }
}

TEST(TriggerCheckerTest, HoldsItsPlatformStillAndSwitchesTheStopLook) {
    engine::Engine eng;
    GameObject* platform = GameObject::Create("platform");
    auto* rb = platform->AddComponent<engine::Rigidbody>();  // dynamic, with gravity, as content may leave it
    auto* renderer = platform->AddComponent<engine::MeshRenderer>();
    // The trigger is a child without a body or renderer of its own here, so the checker has to
    // reach those of its parent.
    GameObject* trigger = GameObject::Create("Trigger", platform->transform());
    auto* checker = trigger->AddComponent<TriggerChecker>();
    checker->StopOn = engine::Material{"StopOn", engine::Color::Bytes(0, 255, 0)};
    checker->StopOff = engine::Material{"StopOff", engine::Color::Bytes(255, 0, 0)};
    eng.Frame(1.f / 60);

    EXPECT_EQ(checker->rb.get(), rb);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_FALSE(checker->hasVozi);

    checker->setPlatOn(true);
    EXPECT_TRUE(checker->isMagnetOn);
    // The look changes on the platform's renderer; the material is recognised by its name.
    EXPECT_EQ(renderer->material.name, "StopOn");
    checker->setPlatOn(false);
    EXPECT_FALSE(checker->isMagnetOn);
    EXPECT_EQ(renderer->material.name, "StopOff");
}

}  // namespace
}  // namespace vozi

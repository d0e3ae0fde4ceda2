// The shared null-safe widget steps and the placeholder fill.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "ui/SafeWidgets.h"
#include "ui/TextReplace.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Text;
using vozi::Hide;
using vozi::SetActive;
using vozi::SetColor;
using vozi::SetInteractable;
using vozi::SetText;
using vozi::SetTextBelow;
using vozi::Show;
using vozi::Shown;

TEST(SafeWidgetsTest, EmptyOrGoneReferencesAreSkippedAndLabelsAreFoundWhereAsked) {
    engine::Engine engine;
    // A button with its label on a child: SetText writes only a text on the object itself,
    // SetTextBelow the first one on it or under it.
    GameObject* button = GameObject::Create("button");
    GameObject* label = GameObject::Create("label", button->transform());
    Text* text = label->AddComponent<Text>();
    text->text = "old";
    SetText(Ref<GameObject>(button), "on the object");
    EXPECT_EQ(text->text, "old");
    SetTextBelow(Ref<GameObject>(button), "below");
    EXPECT_EQ(text->text, "below");
    SetText(Ref<GameObject>(label), "own");
    EXPECT_EQ(text->text, "own");

    Hide(Ref<GameObject>(label));
    EXPECT_FALSE(Shown(Ref<GameObject>(label)));
    Show(Ref<GameObject>(label));
    EXPECT_TRUE(Shown(Ref<GameObject>(label)));
    Hide(Ref<GameObject>(button));
    EXPECT_FALSE(Shown(Ref<GameObject>(label))) << "a hidden parent hides its children";

    // Nothing referenced, or the object gone: every step does nothing.
    const Ref<GameObject> none;
    const Ref<Text> noText;
    Ref<GameObject> gone(GameObject::Create("gone"));
    engine::Object::Destroy(gone.get());
    engine.Frame(1.f / 60.f);
    ASSERT_EQ(gone.get(), nullptr);
    for (const Ref<GameObject>& r : {none, gone}) {
        SetActive(r, true);
        Show(r);
        Hide(r);
        SetText(r, "x");
        SetTextBelow(r, "x");
        EXPECT_FALSE(Shown(r));
    }
    SetText(noText, "x");
    SetColor(noText, engine::Color(1, 0, 0, 1));
    SetInteractable(Ref<engine::Button>(), false);
}

TEST(TextReplaceTest, EveryPlaceholderIsFilledOnceFromLeftToRight) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* want;
    };
    const Case cases[] = {
        {"x XXX entries", "XXX", "12", "x 12 entries"},
        {"XXX and XXX", "XXX", "7", "7 and 7"},
        {"XXXX", "XXX", "1", "1X"},
        // a filling that holds the placeholder is not filled again
        {"XXX!", "XXX", "aXXXb", "aXXXb!"},
        {"no placeholder", "ZZZ", "3", "no placeholder"},
        {"", "XXX", "3", ""},
        // an empty placeholder changes nothing (and does not run forever)
        {"abc", "", "3", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.from);
        EXPECT_EQ(vozi::ReplaceAll(c.text, c.from, c.to), c.want);
    }
}

}  // namespace

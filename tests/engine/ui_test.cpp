#include "engine/Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Notes, frame by frame, whether the game saw the pointer go down.
class TapWatcher : public Behaviour {
public:
    std::vector<bool> downs;
    void Update() override { downs.push_back(Input::GetMouseButtonDown(0)); }
};

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        canvas = GameObject::Create("canvas");
        canvas->AddComponent<Canvas>();
        start = MakeButton("start", {360, 640}, &startClicks);
        other = MakeButton("other", {360, 200}, &otherClicks);
        watcher = GameObject::Create("watcher")->AddComponent<TapWatcher>();
        engine.Frame(kFrame);
        watcher->downs.clear();
    }

    Button* MakeButton(const std::string& name, Vector2 centre, int* clicks, GameObject* under = nullptr) {
        auto* g = GameObject::Create(name, (under ? under : canvas)->transform());
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->sizeDelta = {200, 100};
        g->transform()->SetLocalPosition({centre.x, centre.y, 0});
        auto* b = g->AddComponent<Button>();
        b->onClick = [clicks] { ++*clicks; };
        return b;
    }

    // One frame with the pointer going down at `p`, then one with it coming up at `q`.
    void Click(Vector2 p, Vector2 q) {
        InputState& in = engine.input();
        in.pointer = p;
        in.pointerDown = in.pointerHeld = true;
        engine.Frame(kFrame);
        pressFrameClicks = startClicks + otherClicks;
        in.pointer = q;
        in.pointerHeld = false;
        in.pointerUp = true;
        engine.Frame(kFrame);
    }
    void Click(Vector2 p) { Click(p, p); }

    Engine engine;
    GameObject* canvas;
    Button* start;
    Button* other;
    TapWatcher* watcher;
    int startClicks = 0, otherClicks = 0, pressFrameClicks = -1;
};

constexpr Vector2 kOnStart{360, 640};
constexpr Vector2 kOnOther{360, 200};

}  // namespace

TEST_F(UiTest, AClickRunsItsButtonOnceOnRelease) {
    Click(kOnStart);
    EXPECT_EQ(pressFrameClicks, 0);  // nothing on the way down
    EXPECT_EQ(startClicks, 1);
    EXPECT_EQ(otherClicks, 0);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_EQ(startClicks, 1);
    // The press counts as a screen press in its own frame, over a control or not; the release
    // frame is not a press.
    EXPECT_EQ(watcher->downs, (std::vector<bool>{true, false, false, false}));
}

TEST_F(UiTest, ClicksThatDoNothing) {
    struct Case {
        const char* name;
        void (*prepare)(Button* start);
        Vector2 down, up;
    };
    const Case cases[] = {
        {"inactive button", [](Button* b) { b->gameObject()->SetActive(false); }, kOnStart, kOnStart},
        {"inactive canvas", [](Button* b) { b->transform()->parent()->gameObject()->SetActive(false); },
         kOnStart, kOnStart},
        {"not interactable", [](Button* b) { b->interactable = false; }, kOnStart, kOnStart},
        {"released over another button", [](Button*) {}, kOnStart, kOnOther},
        {"released off every button", [](Button*) {}, kOnStart, {50, 1200}},
        {"pressed off every button", [](Button*) {}, {50, 1200}, kOnStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startClicks = otherClicks = 0;
        start->gameObject()->SetActive(true);
        canvas->SetActive(true);
        start->interactable = true;
        c.prepare(start);
        Click(c.down, c.up);
        EXPECT_EQ(startClicks, 0);
        EXPECT_EQ(otherClicks, 0);
    }
}

TEST_F(UiTest, ButtonGoneBetweenPressAndReleaseDoesNotRun) {
    InputState& in = engine.input();
    in.pointer = kOnStart;
    in.pointerDown = in.pointerHeld = true;
    engine.Frame(kFrame);
    start->gameObject()->SetActive(false);
    in.pointerHeld = false;
    in.pointerUp = true;
    engine.Frame(kFrame);
    EXPECT_EQ(startClicks, 0);
}

TEST_F(UiTest, TheTopMostButtonTakesTheClick) {
    // A later sibling draws over an earlier one; a higher canvas over a lower one.
    int coverClicks = 0, overlayClicks = 0;
    Button* cover = MakeButton("cover", kOnStart, &coverClicks);
    Click(kOnStart);
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(startClicks, 0);

    auto* overlay = GameObject::Create("overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    MakeButton("dialog", kOnStart, &overlayClicks, overlay);
    canvas->GetComponent<Canvas>()->sortingOrder = 1;
    Click(kOnStart);
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(coverClicks, 1);

    // A button that is not interactable lets the press through to the one below it.
    overlay->SetActive(false);
    cover->interactable = false;
    Click(kOnStart);
    EXPECT_EQ(startClicks, 1);
}

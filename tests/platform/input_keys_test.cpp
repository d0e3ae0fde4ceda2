// The key and controller-button table both front ends read: the page's keys by their browser
// names, and (where the window is built) the window's names resolving to exactly the key codes
// and buttons the window has always answered to.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/InputKeys.h"

#ifdef VOZI_HAS_DESKTOP
#include <SDL.h>
#endif

namespace {

using vozi::platform::KeyAction;

// Looks up each key and code pair with PageKey and compares the row it returns with the expected
// action and scroll, then checks PageButton for button numbers 0 to 16.
TEST(InputKeysTest, ThePageKnowsEachKeyByItsBrowserName) {
    struct Case {
        const char* key;
        const char* code;
        // Empty means the lookup must return no row at all, as for Tab or ArrowLeft.
        std::optional<KeyAction> action;
        // Positive scrolls up and negative down; a page key counts as four arrow presses. It is
        // compared for non-scrolling keys too, which must carry 0.
        float scroll;
    };
    const Case cases[] = {
        {" ", "Space", KeyAction::Confirm, 0},
        {"Enter", "Enter", KeyAction::Confirm, 0},
        {"Enter", "NumpadEnter", KeyAction::Confirm, 0},
        {"Escape", "Escape", KeyAction::Back, 0},
        {"Backspace", "Backspace", KeyAction::Back, 0},
        {"GoBack", "", KeyAction::Back, 0},
        {"BrowserBack", "BrowserBack", KeyAction::Back, 0},
        {"ArrowUp", "ArrowUp", KeyAction::Scroll, 1},
        {"ArrowDown", "ArrowDown", KeyAction::Scroll, -1},
        {"PageUp", "PageUp", KeyAction::Scroll, 4},
        {"PageDown", "PageDown", KeyAction::Scroll, -4},
        {"m", "KeyM", KeyAction::Mute, 0},
        {"M", "KeyM", KeyAction::Mute, 0},
        {"F11", "F11", KeyAction::FullScreen, 0},
        {"f", "KeyF", KeyAction::FullScreen, 0},
        {"F", "KeyF", KeyAction::FullScreen, 0},
        {"a", "KeyA", std::nullopt, 0},
        {"ArrowLeft", "ArrowLeft", std::nullopt, 0},
        {"Tab", "Tab", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        // Both names are needed to tell cases apart: Enter appears under two codes, and KeyM under
        // two keys.
        SCOPED_TRACE(std::string(c.key) + " / " + c.code);
        const vozi::platform::KeyRow* row = vozi::platform::PageKey(c.key, c.code);
        // Presence must agree before anything is read: past this line a non-null row implies that
        // c.action holds a value, so both dereferences below are valid.
        ASSERT_EQ(row != nullptr, c.action.has_value());
        if (!row) continue;
        EXPECT_EQ(row->action, *c.action);
        EXPECT_EQ(row->scroll, c.scroll);
    }
    // Controllers in the standard layout: B (1) and the back button (8) go back, the rest press.
    for (int b = 0; b < 17; ++b)
        EXPECT_EQ(vozi::platform::PageButton(b), b == 1 || b == 8 ? KeyAction::Back : KeyAction::Confirm)
            << b;
}

#ifdef VOZI_HAS_DESKTOP
// Resolves each window name in kKeys through SDL and matches the code against a fixed list, so a
// misspelled name, a changed action or an extra key fails here.
TEST(InputKeysTest, TheWindowsNamesAreExactlyItsKeyCodesAndButtons) {
    struct Case {
        SDL_Keycode key;
        KeyAction action;
    };
    const Case cases[] = {
        {SDLK_SPACE, KeyAction::Confirm},    {SDLK_RETURN, KeyAction::Confirm},
        {SDLK_KP_ENTER, KeyAction::Confirm}, {SDLK_ESCAPE, KeyAction::Back},
        {SDLK_AC_BACK, KeyAction::Back},     {SDLK_BACKSPACE, KeyAction::Back},
        {SDLK_UP, KeyAction::Scroll},        {SDLK_DOWN, KeyAction::Scroll},
        {SDLK_PAGEUP, KeyAction::Scroll},    {SDLK_PAGEDOWN, KeyAction::Scroll},
        {SDLK_m, KeyAction::Mute},           {SDLK_F11, KeyAction::FullScreen},
    };
    size_t windowRows = 0;
    for (const vozi::platform::KeyRow& row : vozi::platform::kKeys) {
        // A row without a window name has nothing for SDL to resolve, so it is left out of the
        // count as well.
        if (!row.windowName) continue;
        ++windowRows;
        SCOPED_TRACE(row.windowName);
        const SDL_Keycode code = SDL_GetKeyFromName(row.windowName);
        // SDL returns SDLK_UNKNOWN for a name it does not recognise.
        ASSERT_NE(code, SDLK_UNKNOWN);
        bool listed = false;
        for (const Case& c : cases)
            if (c.key == code) {
                listed = true;
                EXPECT_EQ(row.action, c.action);
            }
        EXPECT_TRUE(listed) << "the window answers to a key it never did";
    }
    // The loop only visits rows that exist, so a key dropped from the table goes unnoticed there;
    // it shows here as 11 rows against 12 cases.
    EXPECT_EQ(windowRows, std::size(cases));
    EXPECT_EQ(SDL_GameControllerGetButtonFromString("b"), SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(SDL_GameControllerGetButtonFromString("back"), SDL_CONTROLLER_BUTTON_BACK);
    for (const vozi::platform::ButtonRow& row : vozi::platform::kButtons)
        EXPECT_NE(SDL_GameControllerGetButtonFromString(row.windowName), SDL_CONTROLLER_BUTTON_INVALID);
}
#endif

}  // namespace

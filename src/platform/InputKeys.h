#pragma once
// The keys and controller buttons of both front ends, the window and the web page, and what each
// does: one table. A key is known by the window's name for it (SDL's key name, which the window
// turns into its key code) and by the page's (the browser's KeyboardEvent.key, or its code for the
// space bar); a controller button by the window's name and by its number in the browser's
// standard layout. Every other controller button presses the main control. No window library's
// types appear here, so the page builds it too.
#include <string_view>

namespace vozi::platform {

enum class KeyAction {
    Confirm,     // presses the screen's main control (InputTranslator::ConfirmDown/Up)
    Back,        // the back key
    Scroll,      // scrolls the stage-select map by `scroll` notches, held keys too
    Mute,        // sound on and off, kept with the saved progress
    FullScreen,  // full screen on and off
};

struct KeyRow {
    KeyAction action;
    float scroll;            // notches, up positive (Scroll)
    const char* windowName;  // SDL's name of the key; nullptr: the window has no such key
    const char* pageKey;     // KeyboardEvent.key; nullptr: matched by code, or not on the page
    const char* pageCode;    // KeyboardEvent.code; nullptr: matched by key
};

inline constexpr KeyRow kKeys[] = {
    {KeyAction::Confirm, 0, "Space", nullptr, "Space"},
    {KeyAction::Confirm, 0, "Return", "Enter", nullptr},
    {KeyAction::Confirm, 0, "Keypad Enter", nullptr, nullptr},  // the page's keypad key is "Enter" too
    {KeyAction::Back, 0, "Escape", "Escape", nullptr},
    {KeyAction::Back, 0, "AC Back", "GoBack", nullptr},
    {KeyAction::Back, 0, "Backspace", "Backspace", nullptr},
    {KeyAction::Back, 0, nullptr, "BrowserBack", nullptr},
    {KeyAction::Scroll, 1, "Up", "ArrowUp", nullptr},
    {KeyAction::Scroll, -1, "Down", "ArrowDown", nullptr},
    {KeyAction::Scroll, 4, "PageUp", "PageUp", nullptr},
    {KeyAction::Scroll, -4, "PageDown", "PageDown", nullptr},
    {KeyAction::Mute, 0, "M", "m", nullptr},
    {KeyAction::Mute, 0, nullptr, "M", nullptr},
    {KeyAction::FullScreen, 0, "F11", "F11", nullptr},
    {KeyAction::FullScreen, 0, nullptr, "f", nullptr},
    {KeyAction::FullScreen, 0, nullptr, "F", nullptr},
};

struct ButtonRow {
    KeyAction action;
    const char* windowName;  // SDL's name of the controller button
    int pageButton;          // its number in the browser's standard layout
};

// B and the back button are the back key.
inline constexpr ButtonRow kButtons[] = {
    {KeyAction::Back, "b", 1},
    {KeyAction::Back, "back", 8},
};

// The page's row for a key event, or nullptr.
inline const KeyRow* PageKey(std::string_view key, std::string_view code) {
    for (const KeyRow& row : kKeys)
        if ((row.pageKey && key == row.pageKey) || (row.pageCode && code == row.pageCode)) return &row;
    return nullptr;
}

// What a button of a controller in the browser's standard layout does (Confirm for all but the
// back buttons).
inline KeyAction PageButton(int button) {
    for (const ButtonRow& row : kButtons)
        if (button == row.pageButton) return row.action;
    return KeyAction::Confirm;
}

}  // namespace vozi::platform

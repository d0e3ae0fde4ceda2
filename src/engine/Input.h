#pragma once
// Input as the game reads it: the primary pointer and the back key.
#include "engine/Math.h"

namespace engine {

enum class KeyCode { Escape };

class Input {
public:
    static bool GetMouseButtonDown(int button);  // primary pointer went down this frame
    static bool GetMouseButtonUp(int button);    // primary pointer was released this frame
    static Vector2 mousePosition();              // canvas units, origin bottom-left
    static bool GetKeyDown(KeyCode key);         // back key pressed this frame
};

// What a front end feeds in before a frame.
struct InputState {
    bool pointerDown = false;  // went down this frame
    bool pointerHeld = false;
    bool pointerUp = false;  // released this frame
    Vector2 pointer;         // canvas units
    bool backDown = false;
    float scroll = 0;  // wheel notches and arrow-key steps this frame, up positive
    void EndFrame() {
        pointerDown = pointerUp = backDown = false;
        scroll = 0;
    }
};

}  // namespace engine

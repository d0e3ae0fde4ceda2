#pragma once
// Scenes by index: 0 start-up, 1 stage select, 2 play. A load happens at the end of the frame.
#include <functional>

namespace engine {

class SceneManager {
public:
    using Builder = std::function<void()>;
    static void RegisterBuilder(int index, Builder builder);
    static void LoadScene(int index);  // carried out at the end of the frame
    static int ActiveSceneIndex();     // -1 before the first load
    static int PendingSceneIndex();    // -1 when no load is pending
};

}  // namespace engine

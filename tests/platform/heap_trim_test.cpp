// Freed memory goes back to the system once per scene, a few frames after the scene comes up, and
// never again while the same scene plays on.
#ifdef VOZI_HAS_DESKTOP
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/HeapTrim.h"

namespace vozi::platform {
namespace {

TEST(HeapTrimTest, ReleasesOnceAFewFramesIntoEachScene) {
    struct Case {
        const char* what;
        std::vector<int> scenes;  // the scene shown by each frame
        std::vector<int> wantAt;  // frames (from 1) after which memory is released
    };
    const int k = HeapTrim::kFramesAfterLoad;
    auto frames = [](int scene, int n) { return std::vector<int>(static_cast<size_t>(n), scene); };
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"a long stay in one scene", frames(2, 500), {k}},
        {"a run shorter than the wait", frames(1, k - 1), {}},
        {"three scenes in turn",
         join(join(frames(0, 10), frames(1, 10)), frames(2, 10)),
         {k, 10 + k, 20 + k}},
        {"back to the first scene",
         join(join(frames(2, 10), frames(1, 10)), frames(2, 10)),
         {k, 10 + k, 20 + k}},
        {"a scene left before the wait is over", join(frames(0, k - 1), frames(1, 10)), {k - 1 + k}},
        {"no scene yet, then one", join(frames(-1, 5), frames(0, 5)), {k, 5 + k}},
    };
    for (const Case& c : cases) {
        std::vector<int> at;
        int frame = 0;
        HeapTrim trim([&] { at.push_back(frame); });
        for (int scene : c.scenes) {
            ++frame;
            trim.AfterFrame(scene);
        }
        EXPECT_EQ(at, c.wantAt) << c.what;
    }
}

}  // namespace
}  // namespace vozi::platform
#endif

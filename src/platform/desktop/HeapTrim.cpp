/*
 * Counts the frames drawn since the scene index last changed and calls the release function once,
 * when the count reaches kFramesAfterLoad.
 */
#include "platform/desktop/HeapTrim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vozi::platform {

void ReleaseFreedHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void HeapTrim::AfterFrame(int scene) {
    if (!started_ || scene != scene_) {
        started_ = true;
        scene_ = scene;
        framesInScene_ = 0;
    }
    if (++framesInScene_ == kFramesAfterLoad && release_) release_();
}

}  // namespace vozi::platform

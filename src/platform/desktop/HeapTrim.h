#pragma once
// Hands memory freed after a scene comes up back to the system. The shader compiler, the scene
// builders and the painters of a new scene's pictures free a few megabytes once its first frames
// are drawn, and glibc's allocator keeps freed memory inside its heap unless asked to return it.
// Asked once per scene, a few frames after it comes up, it costs about a millisecond.
#include <functional>

namespace vozi::platform {

// Returns the allocator's free pages to the system where the C library can (glibc); else nothing.
void ReleaseFreedHeap();

class HeapTrim {
public:
    static constexpr int kFramesAfterLoad = 3;
    explicit HeapTrim(std::function<void()> release = ReleaseFreedHeap) : release_(std::move(release)) {}
    // After each drawn frame, with the index of the scene it showed.
    void AfterFrame(int scene);

private:
    std::function<void()> release_;
    int scene_ = -1;
    int framesInScene_ = 0;
    bool started_ = false;
};

}  // namespace vozi::platform

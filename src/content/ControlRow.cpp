/*
 * Centres a row's active children in two passes: the first sums their widths and gaps, the second
 * places them from the left edge.
 */
#include "content/ControlRow.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Ui.h"

namespace vozi::content {

void ControlRow::Arrange() {
    std::vector<engine::Transform*> shown;
    float total = 0;
    for (engine::Transform* child : transform()->children()) {
        auto* rect = child->gameObject()->GetComponent<engine::RectTransform>();
        if (!rect || !child->gameObject()->activeSelf()) continue;
        total += (shown.empty() ? 0.f : gap) + rect->sizeDelta.x;
        shown.push_back(child);
    }
    // Widths 100 and 60 with gap 40 total 200, so `left` starts at -100 and the centres land at
    // -50 and 70.
    float left = -total / 2;
    for (engine::Transform* child : shown) {
        const float width = child->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta.x;
        engine::Vector3 at = child->localPosition();
        at.x = left + width / 2;
        child->SetLocalPosition(at);
        left += width + gap;
    }
}

}  // namespace vozi::content

/*
 * Places the object's children on a circle each LateUpdate, at angles that follow the object's own
 * rotation.
 */
#include "services/crosspromo/RingDots.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello::Crosspromo {

void RingDots::LateUpdate() {
    const auto& dots = transform().children();
    const float turn = transform().localRotation() * 3.14159265f / 180.0f;
    for (size_t i = 0; i < dots.size(); ++i) {
        auto* rect = dots[i]->gameObject()->GetComponent<RectTransform>();
        // A child without a rectangle keeps its share of the circle, leaving a gap.
        if (!rect) continue;
        // With four children and no turn, child 1 stands at 90 degrees, which is (0, 40) for the
        // initial radius.
        const float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(dots.size());
        rect->anchoredPosition = {radius * std::cos(a), radius * std::sin(a)};
    }
}

}  // namespace mirello::Crosspromo

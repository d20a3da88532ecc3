/*
 * Places a label over a point of the field each frame.
 */
#include "ui/menus/OnTheField.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello {

void OnTheField::LateUpdate() {
    auto* rect = gameObject()->GetComponent<RectTransform>();
    GameObject* parent = gameObject()->parent();
    auto* area = parent ? parent->GetComponent<RectTransform>() : nullptr;
    // Without both rectangles, or when the point can't be projected, the label stays where it was.
    if (!rect || !area) return;
    Vec2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(area, camera->WorldToScreenPoint(point), &local)) return;
    const Rect r = area->rect();
    // In a parent spanning -300 to 300 in height, a top anchor lies at 300, so a point at 100
    // gives -200.
    const Vec2 anchor{r.x + r.width * rect->anchorMin.x, r.y + r.height * rect->anchorMin.y};
    rect->anchoredPosition = {local.x - anchor.x, local.y - anchor.y};
}

}  // namespace mirello

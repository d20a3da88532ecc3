/*
 * Derives each panel's place from a running index that counts just the children it places, so a
 * skipped one leaves no gap.
 */
#include "services/crosspromo/AppsTable.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello::Crosspromo {

void AppsTable::LateUpdate() {
    // At least one column, since the count is used as a divisor below.
    const int perRow = std::max(1, columns);
    int index = 0;
    for (Transform* child : transform().children()) {
        auto* rect = child->gameObject()->GetComponent<RectTransform>();
        if (!rect || child->gameObject()->destroyRequested()) continue;
        const int column = index % perRow, row = index / perRow;
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0, 1};
        rect->sizeDelta = cellSize;
        // Rows go down as negative y from the top-left anchor. With 3 columns and the default
        // sizes, index 4 is column 1, row 1, placed at (416, -136).
        rect->anchoredPosition = {column * (cellSize.x + spacing.x), -row * (cellSize.y + spacing.y)};
        ++index;
    }
}

}  // namespace mirello::Crosspromo

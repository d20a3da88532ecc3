#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.hpp"

namespace mirello {

class Selectable;

// A screen that lays its controls out for the keys in rows, top to bottom, each left to right, in
// place of the nearest-control rule: Up and Down go to the nearest control of the next row that
// has one, Left and Right to the next control of the row. The focus starts on `start` as soon as
// the screen shows, and keeps to its controls while they slide (a carousel), even partly off
// screen. While a panel covers all of them the usual rules hold.
class FocusRows : public Component {
public:
    // The rows as they stand now; controls that are not interactable are passed over.
    std::function<std::vector<std::vector<Selectable*>>()> rows;
    // Where the focus goes when the screen shows or nothing of it has the focus.
    std::function<Selectable*()> start;
    // Left (-1) or Right (1) from `from`, asked first: a screen may act itself (slide its content)
    // and name the new focus. false leaves the move to the row.
    std::function<bool(Selectable* from, int side, Selectable** to)> step;

    void OnEnable() override;
    void OnDisable() override;

    // The screen of rows showing now (the latest shown), or null.
    static FocusRows* Showing();
};

}  // namespace mirello

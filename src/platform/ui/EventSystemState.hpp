#pragma once
#include <map>
#include <memory>
#include <optional>

#include "platform/core/GameObject.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/Selectable.hpp"

namespace mirello {

// What EventSystem keeps for one engine (EngineServices); EventSystem.cpp alone reads it.
struct EventSystemState {
    struct Press {
        Ref<GameObject> press;
        Ref<GameObject> drag;
        PointerEventData data;
        Vec2 last;
    };
    std::map<int, Press> presses;
    Ref<Selectable> selected;
    // The focus a panel took the keys from, given back when it closes.
    Ref<Selectable> beneath;
    // The x a run of Up and Down moves over rows keeps to.
    std::optional<float> column;
    // Alive while the frame-start hook the routing hangs in is.
    std::weak_ptr<int> installed;
};

}  // namespace mirello

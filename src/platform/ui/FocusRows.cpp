/*
 * Keeps the enabled row screens in the order they were enabled, so that the latest one still
 * active can be found.
 */
#include "platform/ui/FocusRows.hpp"

#include <algorithm>

#include "platform/core/Object.hpp"
#include "platform/ui/EventSystem.hpp"

namespace mirello {
namespace {
std::vector<Ref<FocusRows>>& Open() {
    static std::vector<Ref<FocusRows>> open;
    return open;
}
}  // namespace

void FocusRows::OnEnable() {
    auto& open = Open();
    // Dropping this screen's older entry first means that enabling it again moves it to the end
    // without a duplicate; dead entries go too.
    std::erase_if(open, [this](const Ref<FocusRows>& p) { return !p || p.get() == this; });
    open.emplace_back(this);
    // The highlight shows before any key: a fresh screen starts on its first control.
    if (start) EventSystem::SetSelected(start());
}

void FocusRows::OnDisable() {
    std::erase_if(Open(), [this](const Ref<FocusRows>& p) { return !p || p.get() == this; });
}

FocusRows* FocusRows::Showing() {
    auto& open = Open();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (FocusRows* rows = it->get(); rows && rows->IsActiveAndEnabled()) return rows;
    return nullptr;
}

}  // namespace mirello

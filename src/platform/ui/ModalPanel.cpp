/*
 * Tracks enabled panels in opening order: enabling appends, disabling removes, and the query
 * returns the active ones, newest last.
 */
#include "platform/ui/ModalPanel.hpp"

#include <algorithm>

namespace mirello {
namespace {
std::vector<Ref<ModalPanel>>& Open() {
    static std::vector<Ref<ModalPanel>> open;
    return open;
}
}  // namespace

void ModalPanel::OnEnable() {
    auto& open = Open();
    // A panel enabled again loses its old place and counts as the latest opened.
    std::erase_if(open, [this](const Ref<ModalPanel>& p) { return !p || p.get() == this; });
    open.emplace_back(this);
}

void ModalPanel::OnDisable() {
    std::erase_if(Open(), [this](const Ref<ModalPanel>& p) { return !p || p.get() == this; });
}

std::vector<ModalPanel*> ModalPanel::Showing() {
    std::vector<ModalPanel*> out;
    for (const auto& p : Open())
        if (ModalPanel* panel = p.get(); panel && panel->IsActiveAndEnabled()) out.push_back(panel);
    return out;
}

}  // namespace mirello

#include "services/crosspromo/PanelParts.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/ui/Text.hpp"

namespace mirello::Crosspromo {

void SetLabel(GameObject* holder, const std::string& text) {
    if (!holder) return;
    if (auto* label = holder->GetComponent<Text>()) label->text = text;
}

void OpenStoreLink(const std::string& url) {
    // The bridge refuses what is no web address and never goes through a shell.
    if (!OsBridge::OpenUrl(url)) Log::Warning("promoted link not opened");
}

}  // namespace mirello::Crosspromo

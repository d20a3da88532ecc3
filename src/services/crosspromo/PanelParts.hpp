#pragma once
#include <string>

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// The text label on an object, when it has one.
void SetLabel(GameObject* holder, const std::string& text);
// Opens a store address from a feed; anything but a web address is refused with a warning.
void OpenStoreLink(const std::string& url);

}  // namespace mirello::Crosspromo

#pragma once
#include <string>

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

// The text label on an object, when it has one.
void SetLabel(GameObject* holder, const std::string& text);
// Breaks a feed's text into lines of about `columns` characters at spaces, since labels break
// only where the text says.
std::string Wrapped(const std::string& text, size_t columns);
// Opens a store address from a feed; anything but a web address is refused with a warning.
void OpenStoreLink(const std::string& url);

}  // namespace mirello::Crosspromo

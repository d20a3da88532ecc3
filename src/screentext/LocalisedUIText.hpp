#pragma once
#include <string>
#include <vector>

#include "localisation/Localisation.hpp"
#include "platform/core/Component.hpp"

namespace mirello {

class Text;

// A font for the labels of one language.
struct AdditionalSettingForUIText {
    Languages Language = Languages::Undefined;
    std::string FontFile;  // a font family; empty changes nothing
};

// A label whose authored text is an entry name: it shows the entry's text in the current language
// from the moment its object first comes on. Without a label on its object it does nothing.
class LocalisedUIText : public Component {
public:
    Text* CurrentText = nullptr;
    std::vector<::mirello::AdditionalSettingForUIText> AdditionalSettingForUIText;

    void Start() override;
    void LocaliseString();
    // The last of the current language's settings with a font decides.
    void ApplyAdditionalStringSetting();
};

}  // namespace mirello

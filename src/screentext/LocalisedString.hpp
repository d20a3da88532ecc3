#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "localisation/Localisation.hpp"
#include "platform/core/Component.hpp"

namespace mirello {

class TextMesh;

// A font for one language; for text in the world, its size too.
struct AdditionalSettingForLanguage {
    Languages Language = Languages::Undefined;
    int32_t FontSize = 0;  // in the text mesh's units
    std::string FontFile;  // a font family; empty keeps the mesh's font
};

// Text in the world whose authored text is an entry name: it shows the entry's text in the
// current language from the moment its object first comes on.
class LocalisedString : public Component {
public:
    std::vector<AdditionalSettingForLanguage> AdditionalSettingForLanguages;
    TextMesh* CurrentTextMesh = nullptr;

    void Start() override;
    void LocaliseString();
    // The current language's settings in order, so the last of them decides.
    void ApplyAdditionalStringSetting();
};

}  // namespace mirello

/*
 * Translates a world-space text mesh in place, then applies the current language's size and font.
 */
#include "screentext/LocalisedString.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/render/TextMesh.hpp"

namespace mirello {

void LocalisedString::Start() {
    CurrentTextMesh = gameObject()->GetComponent<TextMesh>();
    LocaliseString();
    ApplyAdditionalStringSetting();
}

void LocalisedString::LocaliseString() {
    // The text is both the key and the result, so a second call would look up the translation as a
    // key.
    if (CurrentTextMesh) CurrentTextMesh->text = Localisation::GetString(CurrentTextMesh->text);
}

void LocalisedString::ApplyAdditionalStringSetting() {
    if (!CurrentTextMesh) return;
    for (const AdditionalSettingForLanguage& setting : AdditionalSettingForLanguages) {
        if (setting.Language != Localisation::CurrentLanguage) continue;
        // The size is written for every match, even one without a font, so each entry needs a real
        // size.
        CurrentTextMesh->fontSize = static_cast<float>(setting.FontSize);
        if (!setting.FontFile.empty()) CurrentTextMesh->font = setting.FontFile;
    }
}

}  // namespace mirello

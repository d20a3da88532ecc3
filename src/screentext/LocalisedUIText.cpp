/*
 * Replaces a UI label's entry name with its translation, then picks the language's font.
 */
#include "screentext/LocalisedUIText.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {

void LocalisedUIText::Start() {
    CurrentText = gameObject()->GetComponent<Text>();
    if (!CurrentText) return;
    LocaliseString();
    ApplyAdditionalStringSetting();
}

void LocalisedUIText::LocaliseString() {
    // Overwrites the entry name it looks up, so the call is meant to happen once, before anything
    // else writes the label.
    if (CurrentText) CurrentText->text = Localisation::GetString(CurrentText->text);
}

void LocalisedUIText::ApplyAdditionalStringSetting() {
    if (!CurrentText) return;
    for (const auto& setting : AdditionalSettingForUIText)
        if (setting.Language == Localisation::CurrentLanguage && !setting.FontFile.empty())
            CurrentText->font = setting.FontFile;
}

}  // namespace mirello

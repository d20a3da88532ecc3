/*
 * Sets the font of the label on its own object; the last non-empty font listed for the current
 * language wins, otherwise the authored one stays.
 */
#include "screentext/LocalisedFont.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {

void LocalisedFont::Start() {
    auto* label = gameObject()->GetComponent<Text>();
    if (!label) return;
    for (const auto& setting : AdditionalSettingForUIText)
        if (setting.Language == Localisation::CurrentLanguage && !setting.FontFile.empty())
            label->font = setting.FontFile;
}

}  // namespace mirello

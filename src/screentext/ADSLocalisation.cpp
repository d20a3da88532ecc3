/*
 * Fills the three labels of the extra-life offer from the language table when the component
 * starts.
 */
#include "screentext/ADSLocalisation.hpp"

#include "localisation/Localisation.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {

void ADSLocalisation::Start() {
    adsYesBtn->text = Localisation::GetString("Yes");
    adsNoBtn->text = Localisation::GetString("No");
    adsMenu->text = Localisation::GetString("WatchADS");
}

}  // namespace mirello

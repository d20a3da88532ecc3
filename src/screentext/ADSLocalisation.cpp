#include "screentext/ADSLocalisation.hpp"

#include "localisation/Localisation.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {

void ADSLocalisation::Start() {
    if (adsYesBtn) adsYesBtn->text = Localisation::GetString("Yes");
    if (adsNoBtn) adsNoBtn->text = Localisation::GetString("No");
    if (adsMenu) adsMenu->text = Localisation::GetString("WatchADS");
}

}  // namespace mirello

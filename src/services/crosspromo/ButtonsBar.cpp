/*
 * Each time the bar is enabled, shows or hides both social buttons by the flags held in Main.
 */
#include "services/crosspromo/ButtonsBar.hpp"

#include "platform/core/GameObject.hpp"
#include "services/crosspromo/Main.hpp"

namespace mirello::Crosspromo {

void ButtonsBar::OnEnable() {
    if (twitterButton) twitterButton->SetActive(Main::twitterButton);
    if (facebookButton) facebookButton->SetActive(Main::facebookButton);
}

}  // namespace mirello::Crosspromo

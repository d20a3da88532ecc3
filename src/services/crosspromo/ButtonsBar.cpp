/*
 * Switches the two social buttons on or off from Main's flags, read afresh at each enabling.
 */
#include "services/crosspromo/ButtonsBar.hpp"

#include "platform/core/GameObject.hpp"
#include "services/crosspromo/Main.hpp"

namespace mirello::Crosspromo {

void ButtonsBar::OnEnable() {
    twitterButton->SetActive(Main::twitterButton);
    facebookButton->SetActive(Main::facebookButton);
}

}  // namespace mirello::Crosspromo

/*
 * On Awake, stores both panels in Main, where the coin looks them up when it is opened.
 */
#include "services/crosspromo/CrosslinksContainer.hpp"

#include "platform/core/GameObject.hpp"

#include "services/crosspromo/Main.hpp"

namespace mirello::Crosspromo {

void CrosslinksContainer::Awake() {
    Main::CrosslinksHorizontal = CrossLinksHorizontal;
    Main::CrosslinksVertical = CrossLinksVertical;
}

}  // namespace mirello::Crosspromo

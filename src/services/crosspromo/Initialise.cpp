#include "services/crosspromo/Initialise.hpp"

#include "base/StoredKeys.hpp"
#include "platform/storage/Settings.hpp"
#include "services/crosspromo/Main.hpp"

namespace mirello::Crosspromo {

void Initialise::Awake() {
    Main::FirstUse();
    // A first start gets the small on-screen buttons.
    if (!Settings::HasKey(keys::kButtons)) Settings::SetString(keys::kButtons, "00");
    Main::debugOn = debugOn;
    Main::enabled = crossPromoEnabled;
    // The desktop build is no iPhone: it asks for what the Android app is promoted with.
    Main::platform = Platform::Android;
    Main::bundleId = Main::platform == Platform::Android ? androidBundleId
                     : Main::platform == Platform::iOS   ? iosBundleId
                                                         : std::string();
    Main::twitterButton = twitterButton;
    Main::facebookButton = facebookButton;
    Main::facebookLink = facebookLink;
    Main::twitterLink = twitterLink;
}

}  // namespace mirello::Crosspromo

#pragma once

namespace mirello {

struct Utilities {
    // True when the internet is reachable through the carrier's data network or a local network.
    static bool IsInternetAvailable();
};

}  // namespace mirello

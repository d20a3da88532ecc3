#pragma once

namespace mirello {

// How the internet can be reached, as far as this machine can tell without sending anything.
enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

struct Reachability {
    // A desktop has no carrier network: any interface that is up, is not the loopback and has an
    // address counts as the local area network.
    static NetworkReachability internetReachability();
};

}  // namespace mirello

/*
 * Turns the platform's reachability value into a yes or no; a value other than the two tested
 * gives false.
 */
#include "services/social/Utilities.hpp"

#include "platform/net/Reachability.hpp"

namespace mirello {

bool Utilities::IsInternetAvailable() {
    const NetworkReachability r = Reachability::internetReachability();
    return r == NetworkReachability::ViaCarrierDataNetwork || r == NetworkReachability::ViaLocalAreaNetwork;
}

}  // namespace mirello

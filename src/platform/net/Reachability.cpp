/*
 * Walks the machine's network interfaces and reports a local network once a running, non-loopback
 * one has an IPv4 or IPv6 address.
 */
#include "platform/net/Reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace mirello {

NetworkReachability Reachability::internetReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool lan = false;
    for (ifaddrs* i = list; i && !lan; i = i->ifa_next) {
        // An interface may be listed without an address, so the null test precedes reading
        // sa_family.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        const int family = i->ifa_addr->sa_family;
        lan = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return lan ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace mirello

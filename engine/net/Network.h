#pragma once
// The device's network: its interfaces and whether the internet is reachable through them.
#include <optional>
#include <string>
#include <vector>

#include "engine/net/NetworkInterface.h"
#include "engine/net/NetworkReachability.h"

namespace engine {

class Network {
public:
    // An interface that is up, not loopback and holds an IPv4 or IPv6 address makes the device reachable: via
    // the carrier when every such interface is a cellular modem, via the local area network otherwise.
    static NetworkReachability Reachability();
    // Tests and the desktop host force an answer; none goes back to the real check.
    static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);
    static std::optional<NetworkReachability> ReachabilityOverride();

    // Every interface the system lists, in its order; empty when the system cannot say.
    static std::vector<NetworkInterface> Interfaces();
    // The reachability that a set of interfaces gives, without the override.
    static NetworkReachability ReachabilityOf(const std::vector<NetworkInterface>& interfaces);
};

} // namespace engine

#pragma once
// The device's local IP address, as the usage trackers report it.
#include <optional>
#include <string>
#include <vector>

#include "engine/net/NetworkInterface.h"

class NetWorkUtils {
public:
    enum class ADDRESSFAM { IPv4 = 0, IPv6 = 1 };

    // The last address of the family over every interface the system lists, in its order; "" when there is
    // none; none for IPv6 on a system without IPv6.
    static std::optional<std::string> GetIP(ADDRESSFAM family);
    // The same over a given list of interfaces.
    static std::optional<std::string> GetIP(ADDRESSFAM family, const std::vector<engine::NetworkInterface>& interfaces);

    static bool OSSupportsIPv6();
};

/*
 * Picks one local address out of the system's list of interfaces, asking first, for IPv6, whether
 * the system can open such a socket.
 */
#include "core/services/NetWorkUtils.h"

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include "engine/net/Network.h"

std::optional<std::string> NetWorkUtils::GetIP(ADDRESSFAM family) {
    return GetIP(family, engine::Network::Interfaces());
}

std::optional<std::string> NetWorkUtils::GetIP(ADDRESSFAM family,
                                               const std::vector<engine::NetworkInterface>& interfaces) {
    if (family == ADDRESSFAM::IPv6 && !OSSupportsIPv6()) return std::nullopt;
    std::string answer;
    for (const engine::NetworkInterface& item : interfaces) {
        const auto& addresses = family == ADDRESSFAM::IPv4 ? item.ipv4Addresses : item.ipv6Addresses;
        // Each address replaces the one before; an interface without any of the family leaves the
        // earlier answer standing.
        for (const std::string& address : addresses) answer = address;
    }
    return answer;
}

bool NetWorkUtils::OSSupportsIPv6() {
    // Creating the socket is the whole test and nothing is sent. Any failure to create it counts
    // as no IPv6.
    int probe = ::socket(AF_INET6, SOCK_DGRAM, 0);
    if (probe < 0) return false;
    ::close(probe);
    return true;
}

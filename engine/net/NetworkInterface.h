#pragma once
// One network interface of the device, with its addresses written as text.
#include <string>
#include <vector>

namespace engine {

enum class NetworkInterfaceKind { Unknown = 0, Loopback, Ethernet, Wireless, Cellular, Tunnel };

struct NetworkInterface {
    std::string name;
    bool up = false;
    bool loopback = false;
    NetworkInterfaceKind kind = NetworkInterfaceKind::Unknown;
    std::vector<std::string> ipv4Addresses; // "192.168.1.20", in the order the system lists them
    std::vector<std::string> ipv6Addresses; // "fe80::1", without zone
};

} // namespace engine

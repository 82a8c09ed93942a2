/*
 * Decides whether the device can reach the internet by listing the system's interfaces and judging
 * them, unless an answer has been forced. Reachability looks at the override first and otherwise
 * passes the result of Interfaces to ReachabilityOf, which works on the list alone. The kind of an
 * interface is worked out once, from its name and sysfs, while the list is built. The override is
 * the state shared between threads and is read and written under its own mutex.
 */
#include "engine/net/Network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

namespace engine {
namespace {

struct OverrideSlot {
    std::mutex mutex;
    std::optional<NetworkReachability> value;
};

// Built on first use, so a caller that runs during static initialisation still finds a constructed
// mutex.
OverrideSlot& Override() {
    static OverrideSlot slot;
    return slot;
}

// Searching backwards from position 0 can match only at the start of the text, which is why
// "v4-rmnet0" needs a prefix of its own beside "rmnet".
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

NetworkInterfaceKind KindOf(const std::string& name, bool loopback) {
    if (loopback) return NetworkInterfaceKind::Loopback;
    // Modem interfaces of phone chipsets are named by their drivers, not typed in sysfs.
    if (StartsWith(name, "rmnet") || StartsWith(name, "ccmni") || StartsWith(name, "wwan") ||
        StartsWith(name, "pdp") || StartsWith(name, "v4-rmnet"))
        return NetworkInterfaceKind::Cellular;
    std::string base = "/sys/class/net/" + name;
    struct stat info {};
    // Wireless adapters report type 1 as well, so this test has to come before the type file is
    // read or they would count as Ethernet.
    if (stat((base + "/wireless").c_str(), &info) == 0 || stat((base + "/phy80211").c_str(), &info) == 0)
        return NetworkInterfaceKind::Wireless;
    // A tap device also reports type 1, so its name has to decide before the type does.
    if (StartsWith(name, "tun") || StartsWith(name, "tap") || StartsWith(name, "wg")) return NetworkInterfaceKind::Tunnel;
    std::ifstream typeFile(base + "/type");
    int type = 0;
    if (typeFile >> type) {
        if (type == 1) return NetworkInterfaceKind::Ethernet; // ARPHRD_ETHER
        if (type == 772) return NetworkInterfaceKind::Loopback;
        if (type == 65534 || type == 768 || type == 769 || type == 776) return NetworkInterfaceKind::Tunnel;
    }
    return NetworkInterfaceKind::Unknown;
}

} // namespace

NetworkReachability Network::Reachability() {
    {
        auto& slot = Override();
        std::lock_guard<std::mutex> lock(slot.mutex);
        if (slot.value) return *slot.value;
    }
    return ReachabilityOf(Interfaces());
}

void Network::SetReachabilityOverride(std::optional<NetworkReachability> reachability) {
    auto& slot = Override();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.value = reachability;
}

std::optional<NetworkReachability> Network::ReachabilityOverride() {
    auto& slot = Override();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return slot.value;
}

NetworkReachability Network::ReachabilityOf(const std::vector<NetworkInterface>& interfaces) {
    bool carrier = false;
    for (const auto& nic : interfaces) {
        if (!nic.up || nic.loopback || (nic.ipv4Addresses.empty() && nic.ipv6Addresses.empty())) continue;
        // One usable interface that is not cellular settles the answer whatever the order: rmnet0
        // and wlan0 together give the local area network, rmnet0 alone gives the carrier.
        if (nic.kind != NetworkInterfaceKind::Cellular) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<NetworkInterface> Network::Interfaces() {
    std::vector<NetworkInterface> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return result;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name) continue;
        std::string name = entry->ifa_name;
        // getifaddrs gives one entry per address, so wlan0 with an IPv4 and an IPv6 address turns
        // up more than once; its entries are merged by name.
        auto it = std::find_if(result.begin(), result.end(), [&](const NetworkInterface& n) { return n.name == name; });
        if (it == result.end()) {
            NetworkInterface nic;
            nic.name = name;
            nic.up = (entry->ifa_flags & IFF_UP) != 0;
            nic.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
            nic.kind = KindOf(name, nic.loopback);
            result.push_back(std::move(nic));
            // push_back may move the elements, so the iterator has to be taken afresh.
            it = std::prev(result.end());
        }
        if (!entry->ifa_addr) continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (entry->ifa_addr->sa_family == AF_INET) {
            auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) it->ipv4Addresses.emplace_back(text);
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            if (inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text)) it->ipv6Addresses.emplace_back(text);
        }
    }
    freeifaddrs(list);
    return result;
}

} // namespace engine

/*
 * Checks how a list of network interfaces becomes a reachability answer. The machine's real list
 * must hold a loopback entry, hand-built lists then pin the rule that maps interfaces to an
 * answer, and an override must replace that answer until it is cleared. The override sits behind
 * static calls and outlives a test, so the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/net/Network.h"

namespace {

using engine::Network;
using engine::NetworkInterface;
using engine::NetworkInterfaceKind;
using engine::NetworkReachability;

// The loopback flag is derived from the kind, so a built interface can't contradict itself.
NetworkInterface Nic(std::string name, bool up, NetworkInterfaceKind kind, std::vector<std::string> v4,
                     std::vector<std::string> v6 = {}) {
    NetworkInterface nic;
    nic.name = std::move(name);
    nic.up = up;
    nic.loopback = kind == NetworkInterfaceKind::Loopback;
    nic.kind = kind;
    nic.ipv4Addresses = std::move(v4);
    nic.ipv6Addresses = std::move(v6);
    return nic;
}

TEST(NetworkTest, ListsTheLoopbackInterfaceWithItsAddress) {
    auto interfaces = Network::Interfaces();
    auto lo = std::find_if(interfaces.begin(), interfaces.end(), [](const NetworkInterface& n) { return n.loopback; });
    // Has to stop the test, because the lines below dereference the iterator.
    ASSERT_NE(lo, interfaces.end());
    EXPECT_TRUE(lo->up);
    EXPECT_EQ(lo->kind, NetworkInterfaceKind::Loopback);
    EXPECT_NE(std::find(lo->ipv4Addresses.begin(), lo->ipv4Addresses.end(), "127.0.0.1"), lo->ipv4Addresses.end());
    for (const auto& nic : interfaces) {
        EXPECT_FALSE(nic.name.empty());
        // Counting by name catches an interface that is listed once per address instead of once
        // with all its addresses.
        EXPECT_EQ(std::count_if(interfaces.begin(), interfaces.end(), [&](const auto& n) { return n.name == nic.name; }), 1)
            << "one entry per interface";
    }
}

TEST(NetworkTest, ReachabilityFollowsTheInterfacesThatCount) {
    using K = NetworkInterfaceKind;
    struct Case {
        const char* name;
        std::vector<NetworkInterface> interfaces;
        NetworkReachability expected;
    };
    const auto lo = Nic("lo", true, K::Loopback, {"127.0.0.1"}, {"::1"});
    // An interface counts when it is up, isn't loopback and has an address of either family;
    // fe80::1 alone is enough. Wired or wireless beats cellular whatever the order: in the last
    // case rmnet0 comes first, yet the answer is the local network.
    const std::vector<Case> cases = {
        {"nothing", {}, NetworkReachability::NotReachable},
        {"loopback only", {lo}, NetworkReachability::NotReachable},
        {"wired but down", {lo, Nic("eth0", false, K::Ethernet, {"10.0.0.2"})}, NetworkReachability::NotReachable},
        {"wired without address", {lo, Nic("eth0", true, K::Ethernet, {})}, NetworkReachability::NotReachable},
        {"wired with IPv4", {lo, Nic("eth0", true, K::Ethernet, {"10.0.0.2"})}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"wireless with IPv6 only", {Nic("wlan0", true, K::Wireless, {}, {"fe80::1"})}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"modem only", {lo, Nic("rmnet0", true, K::Cellular, {"100.64.0.9"})}, NetworkReachability::ReachableViaCarrierDataNetwork},
        {"modem and wireless", {Nic("rmnet0", true, K::Cellular, {"100.64.0.9"}), Nic("wlan0", true, K::Wireless, {"192.168.1.4"})},
         NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const auto& c : cases) EXPECT_EQ(Network::ReachabilityOf(c.interfaces), c.expected) << c.name;
}

TEST(NetworkTest, AnOverrideWinsUntilCleared) {
    Network::SetReachabilityOverride(NetworkReachability::NotReachable);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::NotReachable);
    Network::SetReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // Clearing with nullopt brings back the computed answer, which must match the rule applied to
    // a fresh list.
    Network::SetReachabilityOverride(std::nullopt);
    EXPECT_FALSE(Network::ReachabilityOverride());
    EXPECT_EQ(Network::Reachability(), Network::ReachabilityOf(Network::Interfaces()));
}

} // namespace

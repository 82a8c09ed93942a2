/*
 * Checks the routing parts of the console server without starting a listener. Declarations pass
 * through Collect, which drops malformed ones with a logged error, and Build returns the finished
 * route table. A request belongs to the first route whose Matches accepts both path and method, so
 * the order of the table is part of what is tested. Percent decoding and the choice of the shown
 * address are checked as plain functions on given input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/NetworkInterface.h"
#include "startup/devtools/ConsoleServer.h"
#include "startup/devtools/ConsoleServerRoutes.h"
#include "startup/devtools/RequestContext.h"
#include "startup/devtools/RouteAttribute.h"
#include "tests/support/LogCapture.h"

namespace {

// Only this signature is accepted for a route. The two below compile as declarations too, but are
// refused at run time with a logged error.
void Handler(RequestContext&) {}
void NoArguments() {}
void WrongArguments(int) {}

// Reduces routes to their patterns, in order, so that a whole table can be compared at once.
std::vector<std::string> Patterns(const std::vector<RouteAttribute>& routes) {
    std::vector<std::string> out;
    for (const RouteAttribute& r : routes) out.push_back(r.m_route);
    return out;
}

TEST(ConsoleServerRoutesTest, CollectKeepsTheWellFormedDeclarationsInOrder) {
    test_support::LogCapture log;
    using D = RouteAttribute::Declaration;
    // Four of the six are refused: two for their signature, one for an empty pattern and one for a
    // group that is not closed. The last shows that a lambda serves as well as a function.
    const std::vector<RouteAttribute> routes = RouteAttribute::Collect({
        D::Of("Routes", "First", "^/first$", "GET", false, &Handler),
        D::Of("Routes", "NoArguments", "^/none$", "GET", false, &NoArguments),
        D::Of("Routes", "WrongArguments", "^/wrong$", "GET", false, &WrongArguments),
        D::Of("Routes", "Empty", "", "GET", false, &Handler),
        D::Of("Routes", "Broken", "^/(unclosed$", "GET", false, &Handler),
        D::Of("Routes", "Last", "^/last$", "POST", true, [](RequestContext&) {}),
    });
    EXPECT_EQ(Patterns(routes), (std::vector<std::string>{"^/first$", "^/last$"}));
    // Index 1 is the sixth declaration, since the survivors close up.
    EXPECT_TRUE(routes[1].m_runOnMainThread);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Method Routes.NoArguments takes the wrong arguments for a console route.",
                                "Method Routes.WrongArguments takes the wrong arguments for a console route.",
                                "Method Routes.Empty needs a valid route regexp.",
                                "Method Routes.Broken needs a valid route regexp.",
                            }));
}

TEST(ConsoleServerRoutesTest, TheRouteTableInTheOrderTried) {
    test_support::LogCapture log;
    const std::vector<RouteAttribute> routes = ConsoleServerRoutes::Build(false);
    EXPECT_TRUE(log.Errors().empty());
    // The download route must stand before the one for file extensions: "/download/a.txt" fits
    // both patterns, and the first one takes it.
    EXPECT_EQ(Patterns(routes),
              (std::vector<std::string>{"^/console/out$", "^/upload$", "^/console/run$", "^/console/commandHistory$",
                                        "^/console/complete$", "^/download/",
                                        "^/(.*\\.(css|gif|htm|html|ico|jpeg|jpg|js|json|log|meta|png|txt))$"}));
    std::vector<bool> onMain;
    for (const RouteAttribute& r : routes) onMain.push_back(r.m_runOnMainThread);
    // With false, only the upload route is handed to the main thread.
    EXPECT_EQ(onMain, (std::vector<bool>{false, true, false, false, false, false, false}));
    const std::vector<RouteAttribute> web = ConsoleServerRoutes::Build(true);
    EXPECT_TRUE(web[5].m_runOnMainThread && web[6].m_runOnMainThread) << "file routes follow the folders";

    struct Case {
        std::string path, method;
        int route; // the first route that takes it, -1 none
    };
    // Letter case is ignored in the path but not in the method, so "get" finds nothing. A GET
    // route also takes HEAD. A trailing slash or a further extension such as ".bak" makes the path
    // miss.
    const std::vector<Case> cases = {
        {"/console/out", "GET", 0},         {"/CONSOLE/OUT", "HEAD", 0},       {"/console/out/", "GET", -1},
        {"/upload", "POST", 1},             {"/upload", "GET", -1},            {"/console/run", "POST", -1},
        {"/console/COMMANDhistory", "GET", 3}, {"/download/x.bin", "GET", 5},  {"/a/b.TXT", "GET", 6},
        {"/a.txt.bak", "GET", -1},          {"/index.html", "get", -1},
    };
    for (const Case& c : cases) {
        int taken = -1;
        // Stops at the first route that matches, which gives the index the table expects.
        for (std::size_t i = 0; i < routes.size() && taken < 0; ++i) {
            std::smatch match;
            if (routes[i].Matches(c.path, c.method, match)) taken = static_cast<int>(i);
        }
        EXPECT_EQ(taken, c.route) << c.method << " " << c.path;
    }
}

TEST(ConsoleServerRoutesTest, UnescapeDecodesPercentSequencesOnly) {
    // Decoding is a single pass: "%2541" becomes "%41" and is not decoded again. Sequences that
    // are cut short or not hexadecimal stay as they are, even "%-1", which a lenient number parser
    // would accept, and a plus sign does not become a blank.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a%20b", "a b"}, {"%2541", "%41"}, {"%zz", "%zz"}, {"100%", "100%"}, {"%4", "%4"},
        {"a+b", "a+b"},   {"%e4%BD%a0", "\xe4\xbd\xa0"},   {"%-1", "%-1"},   {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ConsoleServerRoutes::Unescape(in), out) << in;
}

TEST(ConsoleServerRoutesTest, IPTakesTheFirstPrivateAddress) {
    auto with = [](std::vector<std::string> addresses) {
        engine::NetworkInterface i;
        i.ipv4Addresses = std::move(addresses);
        return i;
    };
    struct Case {
        std::vector<engine::NetworkInterface> interfaces;
        std::string answer;
        std::vector<std::string> logged;
    };
    // Addresses are logged as they are looked at, and the search ends at the first private one. In
    // the first case the third interface is therefore not logged, although its address is private
    // too. Without a private address the answer is "localhost".
    const std::vector<Case> cases = {
        {{with({"127.0.0.1"}), with({"8.8.8.8", "192.168.1.5"}), with({"10.0.0.2"})},
         "192.168.1.5",
         {"IP=> 127.0.0.1", "IP=> 8.8.8.8", "IP=> 192.168.1.5"}},
        {{with({"172.16.0.9", "10.1.1.1"})}, "172.16.0.9", {"IP=> 172.16.0.9"}},
        {{with({"127.0.0.1"}), with({})}, "localhost", {"IP=> 127.0.0.1"}},
        {{}, "localhost", {}},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that lines of an earlier case do not count.
        test_support::LogCapture log;
        EXPECT_EQ(ConsoleServer::IPOf(c.interfaces), c.answer);
        EXPECT_EQ(log.Texts(engine::LogType::Log), c.logged);
    }
}

} // namespace

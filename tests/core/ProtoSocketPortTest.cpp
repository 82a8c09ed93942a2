// Ports outside 0..65535 are refused before anything is attempted, with the port named.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/net/ProtoSocket.h"
#include "engine/runtime/Log.h"

namespace {

TEST(ProtoSocketPort, PortsOutsideTheRangeAreRefused) {
    engine::Log::SetConsoleEcho(false);
    for (int port : {65536, -1, 70000}) {
        auto socket = std::make_shared<ProtoSocket>(5);
        std::string reported;
        // Set before Connect, because the refusal is reported inside that call; the text can then
        // be compared at once, without waiting. 65536 and -1 are the nearest values outside the
        // range on either side.
        socket->OnBrokenResult = [&](std::int32_t, const std::string& error) { reported = error; };
        socket->Connect("127.0.0.1", port);
        EXPECT_EQ(reported, "[Socket]  [SessionID:5] ---- ConnectAsync Error : the port " + std::to_string(port) +
                                " is not 0..65535");
        socket->Disconnect();
    }
}

} // namespace

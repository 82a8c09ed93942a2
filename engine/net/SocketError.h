#pragma once
// Names for socket failures ("ConnectionRefused", "TimedOut", ...), so callers can log and compare them
// without knowing errno values.
#include <string>

namespace engine {

class SocketError {
public:
    static constexpr const char* UNRESOLVED_HOST = "HostNotFound";
    static constexpr const char* NOT_CONNECTED = "NotConnected";
    static constexpr const char* ALREADY_IN_PROGRESS = "AlreadyInProgress";
    static constexpr const char* IS_CONNECTED = "IsConnected";
    static constexpr const char* OPERATION_ABORTED = "OperationAborted";

    // The name of an errno value; "Success" for 0.
    static std::string Name(int systemError);
};

} // namespace engine

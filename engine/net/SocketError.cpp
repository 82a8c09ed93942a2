/*
 * Turns an errno value into a stable text through one switch, with no state, so it can be called
 * from any thread. A value without a name of its own still gives a distinct text that keeps the
 * number, for example "SocketError" followed by 71.
 */
#include "engine/net/SocketError.h"

#include <cerrno>

namespace engine {

std::string SocketError::Name(int systemError) {
    switch (systemError) {
    case 0: return "Success";
    case ECONNREFUSED: return "ConnectionRefused";
    case ETIMEDOUT: return "TimedOut";
    case ECONNRESET: return "ConnectionReset";
    case ECONNABORTED: return "ConnectionAborted";
    case ENETUNREACH: return "NetworkUnreachable";
    case EHOSTUNREACH: return "HostUnreachable";
    case ENETDOWN: return "NetworkDown";
    case ENETRESET: return "NetworkReset";
    case EADDRINUSE: return "AddressAlreadyInUse";
    case EADDRNOTAVAIL: return "AddressNotAvailable";
    case EAFNOSUPPORT: return "AddressFamilyNotSupported";
    case EPIPE: return "Shutdown";
    case ENOTCONN: return "NotConnected";
    case EISCONN: return "IsConnected";
    case EINPROGRESS: return "InProgress";
    case EALREADY: return "AlreadyInProgress";
    case EACCES: return "AccessDenied";
    case EMSGSIZE: return "MessageSize";
    case ENOBUFS: return "NoBufferSpaceAvailable";
    case EMFILE: return "TooManyOpenSockets";
    case EINTR: return "Interrupted";
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so this case covers both and a second
    // label would not compile.
    case EAGAIN: return "WouldBlock";
    case EINVAL: return "InvalidArgument";
    default: return "SocketError" + std::to_string(systemError);
    }
}

} // namespace engine

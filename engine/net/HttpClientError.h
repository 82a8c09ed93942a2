#pragma once
// Why a platform HTTP request or its body read failed.
#include <string>

namespace engine {

enum class HttpClientError {
    None = 0,
    InvalidRequest,       // bad address, unsupported scheme, bad header
    NameResolutionFailure,
    ConnectionRefused,
    ConnectFailure,       // any other failure to reach the server
    Timeout,              // no response within the request's time-out
    TlsFailure,           // handshake failed or the certificate was rejected
    TooManyRedirects,
    ConnectionClosed,     // the connection ended before the response or its body was complete
    ProtocolViolation,    // the server's answer was not valid HTTP
    Aborted,
    Unknown,
};

const char* HttpClientErrorName(HttpClientError error);

} // namespace engine

/*
 * Maps an error value to the spelling of its enumerator, returned as a string literal that the
 * caller must not free.
 */
#include "engine/net/HttpClientError.h"

namespace engine {

const char* HttpClientErrorName(HttpClientError error) {
    switch (error) {
    case HttpClientError::None: return "None";
    case HttpClientError::InvalidRequest: return "InvalidRequest";
    case HttpClientError::NameResolutionFailure: return "NameResolutionFailure";
    case HttpClientError::ConnectionRefused: return "ConnectionRefused";
    case HttpClientError::ConnectFailure: return "ConnectFailure";
    case HttpClientError::Timeout: return "Timeout";
    case HttpClientError::TlsFailure: return "TlsFailure";
    case HttpClientError::TooManyRedirects: return "TooManyRedirects";
    case HttpClientError::ConnectionClosed: return "ConnectionClosed";
    case HttpClientError::ProtocolViolation: return "ProtocolViolation";
    case HttpClientError::Aborted: return "Aborted";
    case HttpClientError::Unknown: return "Unknown";
    }
    // Reached only by a number outside the enumerators, such as a cast int. With no default label
    // above, compilers can warn when a new enumerator lacks its case.
    return "Unknown";
}

} // namespace engine

/*
 * Turns a result into its enumerator's spelling for display; a value outside the enumeration
 * matches no case and comes back as "InProgress".
 */
#include "engine/net/WebRequestResult.h"

namespace engine {

const char* WebRequestResultName(WebRequestResult result) {
    switch (result) {
    case WebRequestResult::InProgress: return "InProgress";
    case WebRequestResult::Success: return "Success";
    case WebRequestResult::ConnectionError: return "ConnectionError";
    case WebRequestResult::ProtocolError: return "ProtocolError";
    case WebRequestResult::DataProcessingError: return "DataProcessingError";
    }
    return "InProgress";
}

} // namespace engine

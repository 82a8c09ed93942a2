#include "engine/net/HttpClientResponse.h"

#include "engine/net/HttpTransfer.h"

namespace engine {

HttpClientResponse::~HttpClientResponse() {
    // A response nobody reads any more must not keep its connection throttled open for ever.
    if (m_transfer) m_transfer->Abort();
}

void HttpClientResponse::BeginRead(std::size_t maxBytes, ReadCallback callback) {
    m_transfer->Read(maxBytes, std::move(callback));
}

void HttpClientResponse::Close() { m_transfer->Abort(); }

} // namespace engine

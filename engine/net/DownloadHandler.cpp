#include "engine/net/DownloadHandler.h"

#include "engine/lua/ClassBuilder.h"

namespace engine {

// Both read the body as a Lua string, which holds any bytes.
void DownloadHandler::Bind(lua::ClassBuilder<DownloadHandler>& c) {
    c.Property("text", &DownloadHandler::Text);
    c.Property("data", &DownloadHandler::Text);
    c.Property("size", &DownloadHandler::Size);
}

} // namespace engine

#include "engine/net/NetClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequest.h"

namespace engine {

void AddNetClasses(lua::ClassList& classes) {
    classes.Add<WebRequest>("WebRequest").Add<DownloadHandler>("");
}

} // namespace engine

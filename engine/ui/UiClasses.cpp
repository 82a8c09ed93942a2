#include "engine/ui/UiClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddUiClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine

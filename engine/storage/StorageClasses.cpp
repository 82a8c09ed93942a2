/*
 * Registers the preferences store with the script class list under the name scripts use.
 */
#include "engine/storage/StorageClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {

void AddStorageClasses(lua::ClassList& classes) {
    classes.Add<PlayerPrefs>("PlayerPrefs");
}

} // namespace engine

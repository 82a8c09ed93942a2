#include "engine/promise/PromiseClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/promise/ObjectListPromise.h"
#include "engine/promise/ObjectPromise.h"

namespace engine {

void AddPromiseClasses(lua::ClassList& classes) {
    classes.Add<ObjectPromise>("Promise", &BindObjectPromise);
    classes.Add<ObjectListPromise>("", &BindObjectListPromise); // scripts receive it, they do not make it
}

} // namespace engine

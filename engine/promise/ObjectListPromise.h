#pragma once
// The promise of a list of engine objects that scripts meet (several asset loads at once). From Lua:
//   p:Then(onResolved [, onRejected])   onResolved gets the list; the result carries the same list on
//   p:Catch(onRejected)                 handles a rejection; the result resolves with an empty list
//   p:Done([onResolved [, onRejected]]) ends the chain
//   p.isPending  p.isResolved  p.isRejected  p.value  p.error
// An error inside a callback rejects what follows; rejections reach scripts as their message.
#include <memory>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/promise/Promise.h"
#include "engine/scene/Object.h"

namespace engine {

using ObjectListPromise = Promise<std::vector<std::shared_ptr<Object>>>;

void BindObjectListPromise(lua::ClassBuilder<ObjectListPromise>& c);

} // namespace engine

#pragma once
// The promise of an engine object that scripts meet (an asset load, a download): assets cross as shared
// pointers, so the promise keeps its value alive until the last continuation has run.
#include <memory>

#include "engine/lua/BindFwd.h"
#include "engine/promise/Promise.h"
#include "engine/scene/Object.h"

namespace engine {

using ObjectPromise = Promise<std::shared_ptr<Object>>;

// Its script face (an instance of a template has no Bind of its own). From Lua:
//   Promise(function(resolve, reject) ... end)     the body runs at once; an error in it rejects
//   p:Then(onResolved [, onRejected])               each answers nothing (the value passes on), an engine
//   p:Catch(onRejected)                             object or a promise; an error in it rejects what follows
//   p:Finally(f)  p:Done([onResolved [, onRejected]])  p:Resolve(v)  p:Reject(message)
//   p.isPending  p.isResolved  p.isRejected  p.value  p.error  Promise.Resolved(v)  Promise.Rejected(m)
//   Promise.Race({p, q})
// Rejections reach scripts as their message.
void BindObjectPromise(lua::ClassBuilder<ObjectPromise>& c);

} // namespace engine

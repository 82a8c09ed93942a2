#pragma once
// The run's S: a service of the current runtime, made on first use and gone with it (so a new Runtime is a
// new run), or, while no runtime exists, one process-wide S, so a call made outside a run (a tool, a test
// without a runtime) never finds it missing. Main thread only, like Runtime::Service.
#include "engine/runtime/Runtime.h"

namespace engine {

template <class S>
S& RunState() {
    if (Runtime* rt = Runtime::Current()) return rt->Service<S>();
    static S detached;
    return detached;
}

} // namespace engine

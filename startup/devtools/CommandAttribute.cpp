/*
 * Reaches the one registry that the runtime keeps as a service.
 */
#include "startup/devtools/CommandAttribute.h"

#include "engine/runtime/Runtime.h"

CommandAttributeRegistry& CommandAttributeRegistry::Instance() {
    return engine::Runtime::Get().Service<CommandAttributeRegistry>();
}

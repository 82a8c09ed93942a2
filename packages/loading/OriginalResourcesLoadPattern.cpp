/*
 * Registers the pattern for scripts as an ILoadPattern they can create themselves.
 */
#include "packages/loading/OriginalResourcesLoadPattern.h"

#include "engine/lua/ClassBuilder.h"

void OriginalResourcesLoadPattern::Bind(engine::lua::ClassBuilder<OriginalResourcesLoadPattern>& c) {
    c.Base<ILoadPattern>();
    c.Constructor<>();
}

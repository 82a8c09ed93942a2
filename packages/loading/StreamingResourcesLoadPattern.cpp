/*
 * Lets scripts construct this pattern and use it as an ILoadPattern.
 */
#include "packages/loading/StreamingResourcesLoadPattern.h"

#include "engine/lua/ClassBuilder.h"

void StreamingResourcesLoadPattern::Bind(engine::lua::ClassBuilder<StreamingResourcesLoadPattern>& c) {
    c.Base<ILoadPattern>();
    c.Constructor<>();
}

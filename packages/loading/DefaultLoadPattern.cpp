/*
 * Registers the pattern with its base and an argument-free constructor for scripts.
 */
#include "packages/loading/DefaultLoadPattern.h"

#include "engine/lua/ClassBuilder.h"

void DefaultLoadPattern::Bind(engine::lua::ClassBuilder<DefaultLoadPattern>& c) {
    c.Base<ILoadPattern>();
    c.Constructor<>();
}

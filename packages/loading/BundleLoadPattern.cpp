/*
 * Lets scripts construct this pattern and pass it as an ILoadPattern.
 */
#include "packages/loading/BundleLoadPattern.h"

#include "engine/lua/ClassBuilder.h"

void BundleLoadPattern::Bind(engine::lua::ClassBuilder<BundleLoadPattern>& c) {
    c.Base<ILoadPattern>();
    c.Constructor<>();
}

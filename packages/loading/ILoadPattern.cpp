/*
 * Shows both pattern answers to scripts as properties; being abstract, the class gets no
 * constructor.
 */
#include "packages/loading/ILoadPattern.h"

#include "engine/lua/ClassBuilder.h"

void ILoadPattern::Bind(engine::lua::ClassBuilder<ILoadPattern>& c) {
    c.Property("ResourcesLoadPatternEnum", &ILoadPattern::ResourcesLoadPatternEnum);
    c.Property("SceneLoadPatternEnum", &ILoadPattern::SceneLoadPatternEnum);
}

/*
 * Defines the script binding shared by the fixed patterns and instantiates it for each of them.
 */
#include "packages/loading/LoadPatterns.h"

#include "engine/lua/ClassBuilder.h"

template <LoadPatternEnum Resources, LoadPatternEnum Scenes>
void FixedLoadPattern<Resources, Scenes>::Bind(engine::lua::ClassBuilder<FixedLoadPattern>& c) {
    c.template Base<ILoadPattern>();
    c.template Constructor<>();
}

// Bind's body is visible only in this file, so a new combination needs its own line here or its
// Bind will not link.
template class FixedLoadPattern<LoadPatternEnum::Bundle, LoadPatternEnum::Bundle>;
template class FixedLoadPattern<LoadPatternEnum::Original, LoadPatternEnum::Original>;
template class FixedLoadPattern<LoadPatternEnum::Streaming, LoadPatternEnum::All>;
template class FixedLoadPattern<LoadPatternEnum::All, LoadPatternEnum::All>;

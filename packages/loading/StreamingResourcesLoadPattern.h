#pragma once
// No asset source at all; scenes from the bundles first, then the built-in scenes.
#include "packages/loading/ILoadPattern.h"

class StreamingResourcesLoadPattern : public ILoadPattern {
public:
    LoadPatternEnum ResourcesLoadPatternEnum() const override { return LoadPatternEnum::Streaming; }
    LoadPatternEnum SceneLoadPatternEnum() const override { return LoadPatternEnum::All; }

    static void Bind(engine::lua::ClassBuilder<StreamingResourcesLoadPattern>& c);
};

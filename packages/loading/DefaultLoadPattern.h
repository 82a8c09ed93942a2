#pragma once
// The package bundles first, then the app's built-in resources and scenes.
#include "packages/loading/ILoadPattern.h"

class DefaultLoadPattern : public ILoadPattern {
public:
    LoadPatternEnum ResourcesLoadPatternEnum() const override { return LoadPatternEnum::All; }
    LoadPatternEnum SceneLoadPatternEnum() const override { return LoadPatternEnum::All; }

    static void Bind(engine::lua::ClassBuilder<DefaultLoadPattern>& c);
};

#pragma once
// Assets and scenes from the app's built-in resources only.
#include "packages/loading/ILoadPattern.h"

class OriginalResourcesLoadPattern : public ILoadPattern {
public:
    LoadPatternEnum ResourcesLoadPatternEnum() const override { return LoadPatternEnum::Original; }
    LoadPatternEnum SceneLoadPatternEnum() const override { return LoadPatternEnum::Original; }

    static void Bind(engine::lua::ClassBuilder<OriginalResourcesLoadPattern>& c);
};

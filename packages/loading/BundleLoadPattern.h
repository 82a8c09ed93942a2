#pragma once
// Assets and scenes from the package bundles only (what a device runs).
#include "packages/loading/ILoadPattern.h"

class BundleLoadPattern : public ILoadPattern {
public:
    LoadPatternEnum ResourcesLoadPatternEnum() const override { return LoadPatternEnum::Bundle; }
    LoadPatternEnum SceneLoadPatternEnum() const override { return LoadPatternEnum::Bundle; }

    static void Bind(engine::lua::ClassBuilder<BundleLoadPattern>& c);
};

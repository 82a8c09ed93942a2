#pragma once
// The package bundles first, then the app's built-in resources and scenes.
#include <memory>

#include "packages/loading/ILoadPattern.h"

class DefaultLoadPattern : public ILoadPattern {
public:
    LoadPatternEnum ResourcesLoadPatternEnum() const override { return LoadPatternEnum::All; }
    LoadPatternEnum SceneLoadPatternEnum() const override { return LoadPatternEnum::All; }

    static void Bind(engine::lua::ClassBuilder<DefaultLoadPattern>& c);
};

// The pattern a front-end keeps in slot; a DefaultLoadPattern, put there, while it holds none.
inline LoadPatternPtr InstalledOrDefault(LoadPatternPtr& slot) {
    if (!slot) slot = std::make_shared<DefaultLoadPattern>();
    return slot;
}

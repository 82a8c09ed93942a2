#pragma once
// The four load patterns: each answers one fixed pattern for assets and one for scenes.
//   BundleLoadPattern              Bundle / Bundle      the package bundles only (what a device runs)
//   OriginalResourcesLoadPattern   Original / Original  the app's built-in resources and scenes only
//   StreamingResourcesLoadPattern  Streaming / All      no asset source; scenes as the default
//   DefaultLoadPattern             All / All            the package bundles first, then the built-in ones
#include <memory>

#include "engine/lua/BindFwd.h"
#include "packages/loading/ILoadPattern.h"

template <LoadPatternEnum Resources, LoadPatternEnum Scenes>
class FixedLoadPattern : public ILoadPattern {
public:
    LoadPatternEnum ResourcesLoadPatternEnum() const override { return Resources; }
    LoadPatternEnum SceneLoadPatternEnum() const override { return Scenes; }

    // Defined for the four patterns below only (LoadPatterns.cpp).
    static void Bind(engine::lua::ClassBuilder<FixedLoadPattern>& c);
};

using BundleLoadPattern = FixedLoadPattern<LoadPatternEnum::Bundle, LoadPatternEnum::Bundle>;
using OriginalResourcesLoadPattern = FixedLoadPattern<LoadPatternEnum::Original, LoadPatternEnum::Original>;
using StreamingResourcesLoadPattern = FixedLoadPattern<LoadPatternEnum::Streaming, LoadPatternEnum::All>;
using DefaultLoadPattern = FixedLoadPattern<LoadPatternEnum::All, LoadPatternEnum::All>;

// The pattern a front-end keeps in slot; a DefaultLoadPattern, put there, while it holds none.
inline LoadPatternPtr InstalledOrDefault(LoadPatternPtr& slot) {
    if (!slot) slot = std::make_shared<DefaultLoadPattern>();
    return slot;
}

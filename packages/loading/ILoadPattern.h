#pragma once
// The pattern each load front-end follows: ResourcesManager asks ResourcesLoadPatternEnum, SceneResourcesManager
// asks SceneLoadPatternEnum. Scripts install one by assigning a pattern object to a front-end's LoadPattern.
#include <memory>

#include "engine/lua/BindFwd.h"
#include "packages/loading/LoadPatternEnum.h"

class ILoadPattern {
public:
    virtual ~ILoadPattern() = default;
    virtual LoadPatternEnum ResourcesLoadPatternEnum() const = 0;
    virtual LoadPatternEnum SceneLoadPatternEnum() const = 0;

    static void Bind(engine::lua::ClassBuilder<ILoadPattern>& c);
};

using LoadPatternPtr = std::shared_ptr<ILoadPattern>;

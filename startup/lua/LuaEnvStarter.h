#pragma once
// Placed by the built-in template "LuaEnvStarter": when it awakes it arms the class hook, so that every
// interpreter built afterwards has the bindings; on its first frame it destroys its own object.
#include "engine/scene/Component.h"

class LuaEnvStarter : public engine::Component {
public:
    static constexpr const char* TEMPLATE_NAME = "LuaEnvStarter";

    void Awake() override;
    void Start() override;

    static void RegisterType();
};

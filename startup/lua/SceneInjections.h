#pragma once
// Values shared by every script component that points to this component; a scene value overrides a
// component's own value of the same name.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"
#include "startup/lua/Injection.h"

class SceneInjections : public engine::Component {
public:
    std::vector<Injection> variables;

    template <class V>
    void VisitFields(V& v) {
        v("variables", variables);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<SceneInjections>& c);
};

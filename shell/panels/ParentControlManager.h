#pragma once
// Opens the parental gate: "ParentControlL" or "ParentControlP" under the canvas at (0, 0, 0), growing from tran.
#include <functional>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

class ParentControlScript;

class ParentControlManager {
public:
    // None when the template is missing.
    static ParentControlScript* Show(bool isLandscape, std::function<void(bool)> onValidated,
                                     engine::Canvas* renderCanvas, engine::Transform* tran);

    static void Bind(engine::lua::ClassBuilder<ParentControlManager>& c);
};

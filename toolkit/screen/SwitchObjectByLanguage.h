#pragma once
// Shows only the children of the content language when its object awakes: direct children whose names end
// with "@cn" for Chinese content, "@en" for any other; children with neither mark are hidden. Also answers the
// content language for the whole process and finds the language variant of a named child.
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

class SwitchObjectByLanguage : public engine::Component {
public:
    static void Bind(engine::lua::ClassBuilder<SwitchObjectByLanguage>& c);

    // "chinese" or another lower-case language name. On Android it asks the channel each call and stores
    // the answer in the settings' Language.
    static std::string GetLanguage();

    // The child at name + "@cn" (Chinese content) or name + "@en" (other), a path under this object, inactive
    // objects included; none when there is no such object.
    engine::SceneObject* GetTargetLanguageObject(const std::string& name) const;

    void Awake() override;
};

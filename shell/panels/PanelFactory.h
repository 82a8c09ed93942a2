#pragma once
// What every panel factory does alike: load the panel's object template by name from the built-in resources,
// put the copy under the canvas (the first canvas of the loaded scenes when none is given), keeping its world
// position, at scale 1 and the factory's local position, and answer the panel component on the copy's root.
// A missing template is a packaging error: it is logged with its name and the factory answers none.
#include <string>

#include "engine/math/Vector3.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Canvas;
}

class PanelFactory {
public:
    // Templates end in "L" (landscape) or "P" (portrait).
    static std::string Oriented(const std::string& baseName, bool isLandscape) {
        return baseName + (isLandscape ? "L" : "P");
    }
    // The screen counts as landscape when it is less tall than wide.
    static bool IsScreenLandscape();

    // The placed copy, or none when the template is missing.
    static engine::SceneObject* Place(const std::string& templateName, engine::Canvas* renderCanvas,
                                      const engine::Vector3& localPosition);

    template <class T>
    static T* Create(const std::string& templateName, engine::Canvas* renderCanvas, const engine::Vector3& localPosition) {
        engine::SceneObject* copy = Place(templateName, renderCanvas, localPosition);
        if (!copy) return nullptr;
        T* panel = copy->GetComponent<T>();
        if (!panel) DropCopyWithoutPanel(templateName, copy);
        return panel;
    }

private:
    static void DropCopyWithoutPanel(const std::string& templateName, engine::SceneObject* copy);
};

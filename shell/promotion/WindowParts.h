#pragma once
// What the partner list and the native ad overlay do alike with the parts of their templates: find one by
// its path below the window, and keep the close button hidden for a moment after the window shows.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"

struct WindowParts {
    // The part's component, or an empty reference where the path or the component is missing.
    template <class T>
    static engine::Ref<T> At(engine::Transform* root, const char* path) {
        engine::Transform* part = root->Find(path);
        return engine::Ref<T>(part ? part->gameObject()->GetComponent<T>() : nullptr);
    }

    // Hides the button and shows it again after `seconds` on the window's clock, unless it is gone by then.
    static void ShowCloseLater(engine::Component& window, engine::Button* close, float seconds) {
        if (!close) return;
        close->gameObject()->SetActive(false);
        engine::Ref<engine::Button> closeRef(close);
        window.InvokeAfter(
            [closeRef] {
                if (closeRef) closeRef->gameObject()->SetActive(true);
            },
            seconds);
    }
};

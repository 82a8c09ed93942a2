#pragma once
// Runs automatic layout over a subtree: sizes are gathered bottom up (children before parents), rects are
// set top down (parents before children), the horizontal axis first so that heights can follow widths.
// Every frame the canvas update lays out the subtrees of the enabled layout controllers.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;
class RectTransform;

class LayoutRebuilder {
public:
    static void Bind(engine::lua::ClassBuilder<LayoutRebuilder>& c);
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    // The controller's object, or the highest parent above it whose layout group includes it.
    static RectTransform* LayoutRootOf(Component* controller);

    // The enabled layout controllers of the current runtime.
    static void Register(Component* controller);
    static void Unregister(Component* controller);
    // Lays out every registered controller's root once.
    static void RebuildAll();

private:
    struct Registry {
        std::vector<Ref<Component>> controllers;
    };
};

} // namespace engine

/*
 * Stores the settings of a group and answers what all groups above an object add up to. A setter
 * that really changes a value notifies the UI behaviours of the subtree, while the static queries
 * climb the parents afresh on each call, so no combined result is cached here.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void CanvasGroup::SetAlpha(float value) {
    // Clamping comes before the comparison, so setting 1.5 while alpha is already 1 notifies
    // nobody.
    value = Mathf::Clamp01(value);
    if (value == m_alpha) return;
    m_alpha = value;
    NotifyChanged();
}
void CanvasGroup::SetInteractable(bool value) {
    if (value == m_interactable) return;
    m_interactable = value;
    NotifyChanged();
}
void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (value == m_blocksRaycasts) return;
    m_blocksRaycasts = value;
    NotifyChanged();
}
void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (value == m_ignoreParentGroups) return;
    m_ignoreParentGroups = value;
    NotifyChanged();
}

bool CanvasGroup::IsRaycastLocationValid(const Vector2&, const Component*) const { return m_blocksRaycasts; }

// Alphas of 0.5 on the object and 0.5 on its parent give 0.25; if the object's group ignores its
// parents, the result is 0.5.
float CanvasGroup::GroupAlpha(const SceneObject* object) {
    float a = 1.0f;
    for (const SceneObject* o = object; o; o = o->parent()) {
        bool stop = false;
        for (Component* c : o->components())
            if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->enabled()) {
                a *= g->m_alpha;
                stop = stop || g->m_ignoreParentGroups;
            }
        // The climb ends only after the whole object was read, so a second group beside the
        // ignoring one still counts.
        if (stop) break;
    }
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->parent()) {
        bool stop = false;
        for (Component* c : o->components())
            if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->enabled()) {
                // Tested before the ignore flag: a group that is not interactable blocks even when
                // it ignores its parents.
                if (!g->m_interactable) return false;
                stop = stop || g->m_ignoreParentGroups;
            }
        if (stop) break;
    }
    return true;
}

void CanvasGroup::NotifyChanged() {
    SceneObject* o = gameObject();
    if (!o) return;
    o->ForEachInTree([](SceneObject* so) {
        // A copy of the list, so a callback that adds or removes components does not upset this
        // loop.
        auto comps = so->components();
        for (Component* c : comps)
            if (auto* b = dynamic_cast<UIBehaviour*>(c)) b->OnCanvasGroupChanged();
    });
}

void CanvasGroup::Bind(lua::ClassBuilder<CanvasGroup>& c) {
    c.Base<UIBehaviour>();
    c.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha);
    c.Property("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable);
    c.Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts);
    c.Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

} // namespace engine

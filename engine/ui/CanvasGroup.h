#pragma once
// Opacity, interactivity and pointer blocking for a whole UI subtree. Groups multiply with the groups above
// them unless ignoreParentGroups is set.
#include "engine/lua/BindFwd.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class SceneObject;

class CanvasGroup : public UIBehaviour, public ICanvasRaycastFilter {
public:
    static void Bind(engine::lua::ClassBuilder<CanvasGroup>& c);
    float alpha() const { return m_alpha; }
    void SetAlpha(float value);
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    bool IsRaycastLocationValid(const Vector2& screenPoint, const Component* eventCamera) const override;

    // The product of the enabled groups' alphas on the object and above it.
    static float GroupAlpha(const SceneObject* object);
    // False when an enabled group on the object or above it is not interactable.
    static bool GroupsAllowInteraction(const SceneObject* object);

    void OnEnable() override { NotifyChanged(); }
    void OnDisable() override { NotifyChanged(); }

    template <class V>
    void VisitFields(V& v) {
        v("alpha", m_alpha);
        v("interactable", m_interactable);
        v("blocksRaycasts", m_blocksRaycasts);
        v("ignoreParentGroups", m_ignoreParentGroups);
    }

private:
    void NotifyChanged();

    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

} // namespace engine

#pragma once
// The base of controls: interactable or not (a canvas group above can also forbid it), and a visual state
// (normal, highlighted, pressed, selected, disabled) shown by tinting the target graphic or swapping its
// sprite.
#include <memory>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;
class Sprite;

struct SpriteState {
    static void Bind(engine::lua::ClassBuilder<SpriteState>& c);

    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;

    template <class V>
    void VisitFields(V& v) {
        v("highlightedSprite", highlightedSprite);
        v("pressedSprite", pressedSprite);
        v("selectedSprite", selectedSprite);
        v("disabledSprite", disabledSprite);
    }
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    static void Bind(engine::lua::ClassBuilder<Selectable>& c);
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    // The graphic that shows the state; the object's own graphic when none is set.
    Ref<Graphic> targetGraphic;

    // Interactable, and no enabled canvas group above forbids it.
    virtual bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }
    bool hasSelection() const { return m_hasSelection; }
    // Makes this the event system's selected object.
    virtual void Select();

    static std::vector<Selectable*> allSelectablesArray();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;

    template <class V>
    void VisitFields(V& v) {
        v("interactable", m_interactable);
        v("transition", transition);
        v("colors", colors);
        v("spriteState", spriteState);
        v("targetGraphic", targetGraphic);
    }

protected:
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransitionToSelectionState(bool instant = false);
    Graphic* graphicForTransition() const;

private:
    bool m_interactable = true;
    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_hasSelection = false;
    bool m_groupsAllowInteraction = true;
};

} // namespace engine

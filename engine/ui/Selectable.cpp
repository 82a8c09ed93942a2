/*
 * Works out one visual state from interactability, pointer and selection flags, and shows it on a
 * graphic. Event handlers and setters change a flag and then call
 * EvaluateAndTransitionToSelectionState, which derives the state afresh and passes it to
 * DoStateTransition, so no current state is stored. Enabled controls are also kept in a list owned
 * by the runtime, which OnEnable and OnDisable maintain. Derived controls that override these
 * handlers need to call the base versions to keep the flags and the list right.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {
// Held by the runtime as a service, so the list lives and ends with that runtime. The entries are
// references that may outlive their control, which is why readers check each one.
struct SelectableList {
    std::vector<Ref<Selectable>> items;
};
} // namespace

// Returns a copy, so callers can enable or disable controls while looping over it. Without a
// runtime or a list the result is empty.
std::vector<Selectable*> Selectable::allSelectablesArray() {
    std::vector<Selectable*> out;
    if (Runtime* rt = Runtime::Current())
        if (auto* list = rt->FindService<SelectableList>())
            for (auto& s : list->items)
                if (Selectable* p = s.Get()) out.push_back(p);
    return out;
}

void Selectable::SetInteractable(bool value) {
    if (value == m_interactable) return;
    m_interactable = value;
    // A control that can no longer be used should not stay the selected object, so the selection
    // is cleared before the new state is shown.
    if (!m_interactable && EventSystem::current && EventSystem::current->currentSelectedGameObject() == gameObject())
        EventSystem::current->SetSelectedGameObject(nullptr);
    EvaluateAndTransitionToSelectionState();
}

bool Selectable::IsInteractable() const { return m_interactable && m_groupsAllowInteraction; }

// The order of the tests is the priority. Disabled hides everything else, and a selected control
// under the pointer shows Selected, not Highlighted.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_pointerDown) return SelectionState::Pressed;
    if (m_hasSelection) return SelectionState::Selected;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current;
    // A call made while the event system is changing its selection is dropped, so selection
    // handlers cannot nest another change.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

Graphic* Selectable::graphicForTransition() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

void Selectable::Awake() {
    if (!targetGraphic && gameObject()) targetGraphic = Ref<Graphic>(gameObject()->GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    // Service is used here to obtain the list for adding, while the readers use FindService and
    // accept that there may be none.
    if (Runtime* rt = Runtime::Current()) rt->Service<SelectableList>().items.emplace_back(this);
    // The groups may have changed while this was disabled, so the stored answer is refreshed
    // before the state is worked out from it.
    m_groupsAllowInteraction = CanvasGroup::GroupsAllowInteraction(gameObject());
    m_pointerDown = false;
    // Shown instantly, so a control does not fade in from an old tint when it appears.
    EvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable() {
    if (Runtime* rt = Runtime::Current())
        if (auto* list = rt->FindService<SelectableList>())
            std::erase_if(list->items, [this](const Ref<Selectable>& s) { return !s || s.Get() == this; });
    m_pointerInside = m_pointerDown = m_hasSelection = false;
    // Calls DoStateTransition directly because EvaluateAndTransitionToSelectionState does nothing
    // on an inactive control, and the graphic should not keep a pressed or highlighted look.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::OnCanvasGroupChanged() {
    bool allow = CanvasGroup::GroupsAllowInteraction(gameObject());
    // Group changes that leave the answer the same do not restart a fade.
    if (allow == m_groupsAllowInteraction) return;
    m_groupsAllowInteraction = allow;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::EvaluateAndTransitionToSelectionState(bool instant) {
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), instant);
}

// Applies a state without checking whether it is already shown. None and Animation change nothing
// here; a derived class can override this to react to them. The graphic is looked up on each call,
// so a new targetGraphic takes effect at the next transition.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* g = graphicForTransition();
    switch (transition) {
        case Transition::ColorTint: {
            if (!g) return;
            Color tint = colors.normalColor;
            switch (state) {
                case SelectionState::Normal: tint = colors.normalColor; break;
                case SelectionState::Highlighted: tint = colors.highlightedColor; break;
                case SelectionState::Pressed: tint = colors.pressedColor; break;
                case SelectionState::Selected: tint = colors.selectedColor; break;
                case SelectionState::Disabled: tint = colors.disabledColor; break;
            }
            // The multiplier scales the state's colour before the fade; an instant change uses a
            // duration of zero.
            g->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
            break;
        }
        case Transition::SpriteSwap: {
            auto* image = dynamic_cast<Image*>(g);
            if (!image) return;
            std::shared_ptr<Sprite> s;
            switch (state) {
                case SelectionState::Highlighted: s = spriteState.highlightedSprite; break;
                case SelectionState::Pressed: s = spriteState.pressedSprite; break;
                case SelectionState::Selected: s = spriteState.selectedSprite; break;
                case SelectionState::Disabled: s = spriteState.disabledSprite; break;
                // Normal leaves the sprite null, which clears the override. A state with no sprite
                // assigned does the same.
                default: break;
            }
            image->SetOverrideSprite(s);
            break;
        }
        default: break;
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) {
        EventSystem* es = eventData.eventSystem() ? eventData.eventSystem() : static_cast<EventSystem*>(EventSystem::current);
        // Selecting comes before the press flag is set, and is skipped if this object is already
        // selected. The event's own event system is preferred to the global one.
        if (es && es->currentSelectedGameObject() != gameObject()) es->SetSelectedGameObject(gameObject(), &eventData);
    }
    // Recorded even when not interactable: the state stays Disabled, but turns to Pressed if the
    // control is enabled before release.
    m_pointerDown = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    m_pointerDown = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    m_hasSelection = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    m_hasSelection = false;
    EvaluateAndTransitionToSelectionState();
}

void ColorBlock::Bind(lua::ClassBuilder<ColorBlock>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Field("normalColor", &ColorBlock::normalColor);
    c.Field("highlightedColor", &ColorBlock::highlightedColor);
    c.Field("pressedColor", &ColorBlock::pressedColor);
    c.Field("selectedColor", &ColorBlock::selectedColor);
    c.Field("disabledColor", &ColorBlock::disabledColor);
    c.Field("colorMultiplier", &ColorBlock::colorMultiplier);
    c.Field("fadeDuration", &ColorBlock::fadeDuration);
    c.StaticProperty("defaultColorBlock", &ColorBlock::defaultColorBlock);
}

// There is no sprite for the normal state, since DoStateTransition shows it by removing the
// override.
void SpriteState::Bind(lua::ClassBuilder<SpriteState>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Field("highlightedSprite", &SpriteState::highlightedSprite);
    c.Field("pressedSprite", &SpriteState::pressedSprite);
    c.Field("selectedSprite", &SpriteState::selectedSprite);
    c.Field("disabledSprite", &SpriteState::disabledSprite);
}

void Selectable::Bind(lua::ClassBuilder<Selectable>& c) {
    c.Base<UIBehaviour>();
    c.Enum<Transition>("Transition", {{"None", Transition::None}, {"ColorTint", Transition::ColorTint},
                                      {"SpriteSwap", Transition::SpriteSwap}, {"Animation", Transition::Animation}});
    c.Enum<SelectionState>("SelectionState", {{"Normal", SelectionState::Normal},
                                              {"Highlighted", SelectionState::Highlighted},
                                              {"Pressed", SelectionState::Pressed},
                                              {"Selected", SelectionState::Selected},
                                              {"Disabled", SelectionState::Disabled}});
    // Goes through the setter, so a script change also clears the selection and updates the look.
    // The plain fields below only show at the next transition.
    c.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable);
    c.Field("transition", &Selectable::transition);
    c.Field("colors", &Selectable::colors);
    c.Field("spriteState", &Selectable::spriteState);
    c.Field("targetGraphic", &Selectable::targetGraphic);
    c.Method("IsInteractable", &Selectable::IsInteractable);
    c.Property("currentSelectionState", &Selectable::currentSelectionState);
    c.Method("Select", &Selectable::Select);
    c.StaticProperty("allSelectablesArray", &Selectable::allSelectablesArray);
}

} // namespace engine

#pragma once
// Relays the event system's notifications of its own object to every component of `target` that handles the
// same notification, in the order the target lists its components, with the same record. With forwardAll off
// only the notifications whose switch is on are relayed; without a target nothing is.
//
// A begun drag always ends at the target: a drag notification that arrives while the target is inactive (or
// this component is not active and enabled) relays an end drag instead, and disabling this component during
// a drag relays one end drag with the last drag record. A relay that comes back to the same component (a target
// that forwards to it) is not relayed again.
#include <optional>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class SceneObject;
}

class ForwardEvent : public engine::Component,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IDragHandler,
                     public engine::IDropHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler,
                     public engine::ISelectHandler,
                     public engine::IDeselectHandler,
                     public engine::IScrollHandler,
                     public engine::IMoveHandler,
                     public engine::IUpdateSelectedHandler,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IBeginDragHandler,
                     public engine::IEndDragHandler,
                     public engine::ISubmitHandler,
                     public engine::ICancelHandler {
public:
    engine::Ref<engine::SceneObject> target;
    bool forwardAll = true;
    bool onPointerEnter = false;
    bool onPointerExit = false;
    bool onDrag = false;
    bool onDrop = false;
    bool onPointerDown = false;
    bool onPointerUp = false;
    bool onPointerClick = false;
    bool onSelect = false;
    bool onDeselect = false;
    bool onScroll = false;
    bool onMove = false;
    bool onUpdateSelected = false;
    bool onInitializePotentialDrag = false;
    bool onBeginDrag = false;
    bool onEndDrag = false;
    bool onSubmit = false;
    bool onCancel = false;

    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnDrop(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnSelect(engine::BaseEventData& eventData) override;
    void OnDeselect(engine::BaseEventData& eventData) override;
    void OnScroll(engine::PointerEventData& eventData) override;
    void OnMove(engine::AxisEventData& eventData) override;
    void OnUpdateSelected(engine::BaseEventData& eventData) override;
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnSubmit(engine::BaseEventData& eventData) override;
    void OnCancel(engine::BaseEventData& eventData) override;

    void OnDisable() override;

    bool dragEnabled() const { return m_DragEnabled; }
    // A copy of the latest drag record (begin, drag or end), or none.
    const std::optional<engine::PointerEventData>& dragEventData() const { return m_DragEventData; }

    template <class V>
    void VisitFields(V& v) {
        v("target", target);
        v("forwardAll", forwardAll);
        v("onPointerEnter", onPointerEnter);
        v("onPointerExit", onPointerExit);
        v("onDrag", onDrag);
        v("onDrop", onDrop);
        v("onPointerDown", onPointerDown);
        v("onPointerUp", onPointerUp);
        v("onPointerClick", onPointerClick);
        v("onSelect", onSelect);
        v("onDeselect", onDeselect);
        v("onScroll", onScroll);
        v("onMove", onMove);
        v("onUpdateSelected", onUpdateSelected);
        v("onInitializePotentialDrag", onInitializePotentialDrag);
        v("onBeginDrag", onBeginDrag);
        v("onEndDrag", onEndDrag);
        v("onSubmit", onSubmit);
        v("onCancel", onCancel);
    }
    static void Bind(engine::lua::ClassBuilder<ForwardEvent>& c);

private:
    // Calls the handler on every component of the target that has it, when the switch (or forwardAll) says so.
    template <class H, class D>
    void Relay(bool enabled, D& eventData, void (H::*handler)(D&));
    void EndDragStep(engine::PointerEventData& eventData);

    bool m_DragEnabled = false;
    std::optional<engine::PointerEventData> m_DragEventData;
    bool m_relaying = false;
};

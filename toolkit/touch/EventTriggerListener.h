#pragma once
// The toolkit's per-object pointer listener: the event system's pointer and drag notifications of its object
// as events of (the object, the pointer record), plus OnUiClick, raised without arguments after OnClick.
//
//   EventTriggerListener::Get(go)->OnDown.Add([](engine::SceneObject* go, engine::PointerEventData& e) { ... });
//
// It is not the core's TAVRO::MODULE::EventTriggerListener: this one has no removal and no shortcut that sets
// the press and release handlers together. Main thread only.
#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class SceneObject;
}

class EventTriggerListener : public engine::Component,
                             public engine::IPointerClickHandler,
                             public engine::IPointerDownHandler,
                             public engine::IPointerEnterHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler,
                             public engine::IBeginDragHandler,
                             public engine::IInitializePotentialDragHandler,
                             public engine::IPointerExitHandler,
                             public engine::IPointerUpHandler {
public:
    using VoidDelegate1 = engine::Event<engine::SceneObject* /*go*/, engine::PointerEventData& /*eventData*/>;

    VoidDelegate1 OnClick;
    VoidDelegate1 OnDown;
    VoidDelegate1 OnEnter;
    VoidDelegate1 OnExit;
    VoidDelegate1 OnUp;
    VoidDelegate1 OnDragging;
    VoidDelegate1 OnBeginDragging;
    VoidDelegate1 OnEndDragging;
    VoidDelegate1 OnInitializePotentialDragging;
    engine::Event<> OnUiClick;

    // The object's listener; a new one starts with an empty OnUiClick. A missing object throws
    // NullReferenceError.
    static EventTriggerListener* Get(engine::SceneObject* go);

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    static void Bind(engine::lua::ClassBuilder<EventTriggerListener>& c);
};

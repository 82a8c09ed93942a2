#pragma once
// Turns the UI event system's pointer and drag callbacks on one scene object into plain per-object events,
// so that a screen can attach an action to a press without a component of its own.
//
//   auto* listener = TAVRO::MODULE::EventTriggerListener::Get(button);
//   listener->OnClick.Add([](engine::SceneObject* go, engine::PointerEventData& e) { ... });
//   listener->OnUiClick.Add([] { ... });
//
// The nine pointer events take (the listener's object, the pointer data of the event); OnUiClick takes nothing
// and is raised right after OnClick. Main thread only.
#include <functional>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Graphic;
class SceneObject;
} // namespace engine

namespace TAVRO::MODULE {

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
    using VoidDelegate = std::function<void(engine::SceneObject* go, engine::PointerEventData& eventData)>;
    using PointerEvent = engine::Event<engine::SceneObject*, engine::PointerEventData&>;

    PointerEvent OnClick;
    PointerEvent OnDown;
    PointerEvent OnEnter;
    PointerEvent OnExit;
    PointerEvent OnUp;
    PointerEvent OnDragging;
    PointerEvent OnBeginDragging;
    PointerEvent OnEndDragging;
    PointerEvent OnInitializePotentialDragging;
    engine::Event<> OnUiClick;

    // The object's listener, added (with an empty OnUiClick) when it has none. A listener already being
    // removed does not count, so handlers attached now are not dropped with it at the end of the frame.
    // A missing object throws NullReferenceError.
    static EventTriggerListener* Get(engine::SceneObject* go);
    // Destroys the object's listener (or the graphic's object's); nothing when there is none.
    static void Remove(engine::SceneObject* go);
    static void Remove(engine::Graphic* graphic);

    // Replaces every OnDown handler with down and every OnUp handler with up (an empty action leaves the
    // event empty).
    void SetCommonClick(VoidDelegate down, VoidDelegate up);

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // Lets templates and scenes create the listener by its script name.
    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<EventTriggerListener>& c);

private:
    // A listener that Remove has doomed stays silent for the rest of its last frame.
    void Raise(const PointerEvent& event, engine::PointerEventData& eventData);
};

} // namespace TAVRO::MODULE

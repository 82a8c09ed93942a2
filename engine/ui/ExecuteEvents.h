#pragma once
// Delivers a notification to the handlers of a scene object.
//
//   ExecuteEvents::Execute(target, data, ExecuteEvents::pointerClickHandler);     // the target's own handlers
//   ExecuteEvents::ExecuteHierarchy(target, data, ExecuteEvents::dragHandler);    // the nearest object up the
//                                                                                  // hierarchy that handles it
// Only components that are active and enabled receive notifications. A handler that throws is logged and the
// others still run.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class ExecuteEvents {
public:
    template <class H>
    using EventFunction = void (*)(H* handler, BaseEventData& eventData);

    // The record as the kind a notification needs; a record of another kind is a caller error.
    template <class T>
    static T& ValidateEventData(BaseEventData& data) {
        if (auto* t = dynamic_cast<T*>(&data)) return *t;
        throw std::invalid_argument("Event data is of the wrong kind for this notification");
    }

    static void PointerEnter(IPointerEnterHandler* h, BaseEventData& d) { h->OnPointerEnter(ValidateEventData<PointerEventData>(d)); }
    static void PointerExit(IPointerExitHandler* h, BaseEventData& d) { h->OnPointerExit(ValidateEventData<PointerEventData>(d)); }
    static void PointerDown(IPointerDownHandler* h, BaseEventData& d) { h->OnPointerDown(ValidateEventData<PointerEventData>(d)); }
    static void PointerUp(IPointerUpHandler* h, BaseEventData& d) { h->OnPointerUp(ValidateEventData<PointerEventData>(d)); }
    static void PointerClick(IPointerClickHandler* h, BaseEventData& d) { h->OnPointerClick(ValidateEventData<PointerEventData>(d)); }
    static void InitializePotentialDrag(IInitializePotentialDragHandler* h, BaseEventData& d) {
        h->OnInitializePotentialDrag(ValidateEventData<PointerEventData>(d));
    }
    static void BeginDrag(IBeginDragHandler* h, BaseEventData& d) { h->OnBeginDrag(ValidateEventData<PointerEventData>(d)); }
    static void Drag(IDragHandler* h, BaseEventData& d) { h->OnDrag(ValidateEventData<PointerEventData>(d)); }
    static void EndDrag(IEndDragHandler* h, BaseEventData& d) { h->OnEndDrag(ValidateEventData<PointerEventData>(d)); }
    static void Drop(IDropHandler* h, BaseEventData& d) { h->OnDrop(ValidateEventData<PointerEventData>(d)); }
    static void Scroll(IScrollHandler* h, BaseEventData& d) { h->OnScroll(ValidateEventData<PointerEventData>(d)); }
    static void UpdateSelected(IUpdateSelectedHandler* h, BaseEventData& d) { h->OnUpdateSelected(d); }
    static void Select(ISelectHandler* h, BaseEventData& d) { h->OnSelect(d); }
    static void Deselect(IDeselectHandler* h, BaseEventData& d) { h->OnDeselect(d); }
    static void Move(IMoveHandler* h, BaseEventData& d) { h->OnMove(ValidateEventData<AxisEventData>(d)); }
    static void Submit(ISubmitHandler* h, BaseEventData& d) { h->OnSubmit(d); }
    static void Cancel(ICancelHandler* h, BaseEventData& d) { h->OnCancel(d); }

    static constexpr EventFunction<IPointerEnterHandler> pointerEnterHandler = &PointerEnter;
    static constexpr EventFunction<IPointerExitHandler> pointerExitHandler = &PointerExit;
    static constexpr EventFunction<IPointerDownHandler> pointerDownHandler = &PointerDown;
    static constexpr EventFunction<IPointerUpHandler> pointerUpHandler = &PointerUp;
    static constexpr EventFunction<IPointerClickHandler> pointerClickHandler = &PointerClick;
    static constexpr EventFunction<IInitializePotentialDragHandler> initializePotentialDrag = &InitializePotentialDrag;
    static constexpr EventFunction<IBeginDragHandler> beginDragHandler = &BeginDrag;
    static constexpr EventFunction<IDragHandler> dragHandler = &Drag;
    static constexpr EventFunction<IEndDragHandler> endDragHandler = &EndDrag;
    static constexpr EventFunction<IDropHandler> dropHandler = &Drop;
    static constexpr EventFunction<IScrollHandler> scrollHandler = &Scroll;
    static constexpr EventFunction<IUpdateSelectedHandler> updateSelectedHandler = &UpdateSelected;
    static constexpr EventFunction<ISelectHandler> selectHandler = &Select;
    static constexpr EventFunction<IDeselectHandler> deselectHandler = &Deselect;
    static constexpr EventFunction<IMoveHandler> moveHandler = &Move;
    static constexpr EventFunction<ISubmitHandler> submitHandler = &Submit;
    static constexpr EventFunction<ICancelHandler> cancelHandler = &Cancel;

    // The handlers of kind H on the object that would receive a notification now.
    template <class H>
    static std::vector<H*> GetEventList(const SceneObject* target) {
        std::vector<H*> out;
        if (!target) return out;
        for (Component* c : target->components())
            if (auto* h = dynamic_cast<H*>(c); h && c->isActiveAndEnabled()) out.push_back(h);
        return out;
    }

    // True when at least one handler received the notification.
    template <class H>
    static bool Execute(SceneObject* target, BaseEventData& eventData, EventFunction<H> functor) {
        std::vector<H*> handlers = GetEventList<H>(target);
        if (handlers.empty()) return false;
        std::vector<Ref<Component>> alive;
        for (H* h : handlers) alive.emplace_back(dynamic_cast<Component*>(h));
        for (size_t i = 0; i < handlers.size(); ++i) {
            if (!alive[i]) continue; // destroyed by an earlier handler
            H* h = handlers[i];
            Runtime::Guard("Event handler", [&] { functor(h, eventData); });
        }
        return true;
    }

    template <class H>
    static bool CanHandleEvent(const SceneObject* target) {
        return !GetEventList<H>(target).empty();
    }

    // The object itself or the nearest object above it with a handler of kind H.
    template <class H>
    static SceneObject* GetEventHandler(SceneObject* root) {
        for (SceneObject* o = root; o; o = o->parent())
            if (CanHandleEvent<H>(o)) return o;
        return nullptr;
    }

    // Delivers to the nearest object up from root that handles H; answers that object, or none.
    template <class H>
    static SceneObject* ExecuteHierarchy(SceneObject* root, BaseEventData& eventData, EventFunction<H> functor) {
        for (SceneObject* o = root; o; o = o->parent()) {
            Ref<SceneObject> keep(o);
            if (Execute(o, eventData, functor)) return keep.Get();
        }
        return nullptr;
    }

    // The object and its ancestors, nearest first.
    static std::vector<SceneObject*> GetEventChain(SceneObject* root) {
        std::vector<SceneObject*> out;
        for (SceneObject* o = root; o; o = o->parent()) out.push_back(o);
        return out;
    }
};

} // namespace engine

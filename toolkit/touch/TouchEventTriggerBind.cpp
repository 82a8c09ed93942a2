/*
 * Registers the touch types with the Lua class builder, which fixes the names and access scripts
 * get. TouchEventData is bound as a value type holding plain fields, and only its trigger
 * reference needs a converting accessor pair. TouchEventTrigger is bound as a component: scripts
 * obtain one through the constructor or Get, assign functions to its callback fields, and can call
 * the pointer handlers themselves. The four callbacks share one template, so they follow the same
 * assignment rules.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "toolkit/touch/HandlerArgs.h"
#include "toolkit/touch/TouchEventTrigger.h"

void TouchEventData::Bind(engine::lua::ClassBuilder<TouchEventData>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Field("screenPosition", &TouchEventData::screenPosition);
    c.Field("worldPosition", &TouchEventData::worldPosition);
    c.Field("lastScreenPosition", &TouchEventData::lastScreenPosition);
    // The string is the key scripts use, so its spelling has to stay as it is or scripts that read
    // the field stop finding it.
    c.Field("lastWorldPostion", &TouchEventData::lastWorldPostion);
    c.Field("deltaOnScreen", &TouchEventData::deltaOnScreen);
    c.Field("deltaInWorld", &TouchEventData::deltaInWorld);
    c.Field("touchBeganPositionOnScreen", &TouchEventData::touchBeganPositionOnScreen);
    c.Field("touchBeganPositionInWorld", &TouchEventData::touchBeganPositionInWorld);
    c.Field("touchBeganOffsetInWorld", &TouchEventData::touchBeganOffsetInWorld);
    c.Field("pointerEventData", &TouchEventData::pointerEventData);
    // The record stores an engine::Ref while scripts deal in plain pointers, so the getter unwraps
    // the reference and the setter builds a new one.
    c.Property("trigger", [](const TouchEventData& d) { return d.trigger.Get(); },
               [](TouchEventData& d, TouchEventTrigger* t) { d.trigger = engine::Ref<TouchEventTrigger>(t); });
}

namespace {
// A callback field as scripts see it: assigning a function replaces every handler, nil clears them, and
// reading answers one function (the script's own when it set the only one).
template <TouchEventDelegate TouchEventTrigger::*Member>
void CallbackField(engine::lua::ClassBuilder<TouchEventTrigger>& c, const char* name) {
    // Member is a template argument, so the lambdas capture nothing and each callback gets its own
    // accessor pair.
    c.Property(
        name, [](const TouchEventTrigger& t) { return (t.*Member).AsFunction(); },
        [](TouchEventTrigger& t, TouchEventDelegate::Handler handler) { t.*Member = std::move(handler); });
}
} // namespace

void TouchEventTrigger::Bind(engine::lua::ClassBuilder<TouchEventTrigger>& c) {
    c.Base<engine::Component>();
    // A component needs a scene object to live on, so constructing one from a script first creates
    // an object named "TouchEventTrigger" and returns the component added to it.
    c.Constructor([] { return engine::SceneObject::Create("TouchEventTrigger")->AddComponent<TouchEventTrigger>(); });
    c.Static("Get", &TouchEventTrigger::Get);
    c.StaticProperty("currentEventSystem", [] { return TouchEventTrigger::currentEventSystem(); },
                     [](engine::EventSystem* e) { TouchEventTrigger::SetCurrentEventSystem(e); });
    c.Constant("NO_POINTER", NO_POINTER);
    c.Method("OnPointerDown", WithRecordCopy(&TouchEventTrigger::OnPointerDown));
    c.Method("OnDrag", WithRecordCopy(&TouchEventTrigger::OnDrag));
    c.Method("OnPointerUp", WithRecordCopy(&TouchEventTrigger::OnPointerUp));
    c.Method("OnPointerClick", WithRecordCopy(&TouchEventTrigger::OnPointerClick));
    c.Method("SetEventCamera", &TouchEventTrigger::SetEventCamera);
    c.Method("Clear", &TouchEventTrigger::Clear);
    c.Method("BreakMoveAndEnd", &TouchEventTrigger::BreakMoveAndEnd);
    c.Method("IsDragOut", &TouchEventTrigger::IsDragOut);
    CallbackField<&TouchEventTrigger::onTouchBegan>(c, "onTouchBegan");
    CallbackField<&TouchEventTrigger::onTouchMoved>(c, "onTouchMoved");
    CallbackField<&TouchEventTrigger::onTouchEnded>(c, "onTouchEnded");
    CallbackField<&TouchEventTrigger::onClick>(c, "onClick");
    c.Field("allowOverlapMultiFinger", &TouchEventTrigger::allowOverlapMultiFinger);
    c.Field("dragOutSensitivity", &TouchEventTrigger::dragOutSensitivity);
    // No setter is passed for this property or the next one, unlike currentEventSystem above,
    // which takes both accessors.
    c.Property("eventCamera", &TouchEventTrigger::eventCamera);
    c.Property("currentPointerId", &TouchEventTrigger::currentPointerId);
}

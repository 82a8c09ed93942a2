#include "toolkit/ToolkitBindings.h"

#include "engine/lua/ClassList.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/effects/SpringSkeleton.h"
#include "toolkit/ik/IKAnim.h"
#include "toolkit/ik/IKCCD.h"
#include "toolkit/ik/IKLookAt.h"
#include "toolkit/ik/RotationLimitAngle.h"
#include "toolkit/ik/RotationLimitHinge.h"
#include "toolkit/ik/RotationLimitPolygonal.h"
#include "toolkit/ik/RotationLimitSpline.h"
#include "toolkit/screen/AdjustCameraSizeByReferenceResolution.h"
#include "toolkit/screen/EmptyForRaycast.h"
#include "toolkit/screen/GameViewAnchor.h"
#include "toolkit/screen/GameViewLayerScalar.h"
#include "toolkit/screen/SwitchObjectByLanguage.h"
#include "toolkit/screen/SwitchPanels.h"
#include "toolkit/screen/UiAnchor.h"
#include "toolkit/screen/UiAnchorFitNotchScreen.h"
#include "toolkit/touch/ColliderEventChecker.h"
#include "toolkit/touch/ColliderEventTriggerListener.h"
#include "toolkit/touch/EventTriggerListener.h"
#include "toolkit/touch/ForwardEvent.h"
#include "toolkit/touch/GameViewInputManager.h"
#include "toolkit/touch/InputTool.h"
#include "toolkit/touch/KXGestureProcessor.h"
#include "toolkit/touch/MultiFingerGesture.h"
#include "toolkit/touch/TouchEventTrigger.h"
#include "toolkit/touch/UiEventDelegate.h"

void AddToolkitClasses(engine::lua::ClassList& classes) {
    // touch
    classes.Add<TouchEventData>("TouchEventData")
        .Add<TouchEventTrigger>("TouchEventTrigger")
        .Add<EventTriggerListener>("EventTriggerListener")
        .Add<ForwardEvent>("ForwardEvent")
        .Add<UiEventDelegate>("UiEventDelegate")
        .Add<InputTool>("InputTool")
        .Add<ColliderEventTriggerListener>("ColliderEventTriggerListener")
        .Add<GameViewInputManager>("GameViewInputManager")
        .Add<GameViewInputManager::TouchEvent>("GameViewInputManager.TouchEvent")
        .Add<MultiFingerGesture>("MultiFingerGesture");
    // screen
    classes.Add<EmptyForRaycast>("EmptyForRaycast").Add<SwitchObjectByLanguage>("SwitchObjectByLanguage");
}

void RegisterToolkitTypes() {
    static const bool registered = [] {
        // touch
        engine::ComponentRegistry::Register<TouchEventTrigger>("TouchEventTrigger");
        engine::ComponentRegistry::Register<EventTriggerListener>("EventTriggerListener");
        engine::ComponentRegistry::Register<ForwardEvent>("ForwardEvent");
        engine::ComponentRegistry::Register<UiEventDelegate>("UiEventDelegate");
        engine::ComponentRegistry::Register<ColliderEventTriggerListener>("ColliderEventTriggerListener");
        engine::ComponentRegistry::Register<ColliderEventChecker>("ColliderEventChecker");
        engine::ComponentRegistry::Register<GameViewInputManager>("GameViewInputManager");
        engine::ComponentRegistry::Register<MultiFingerGesture>("MultiFingerGesture");
        engine::ComponentRegistry::Register<KXGestureProcessor>("KXGestureProcessor");
        // screen
        engine::ComponentRegistry::Register<GameViewAnchor>("GameViewAnchor");
        engine::ComponentRegistry::Register<GameViewLayerScalar>("GameViewLayerScalar");
        engine::ComponentRegistry::Register<UiAnchor>("UiAnchor");
        engine::ComponentRegistry::Register<UiAnchorFitNotchScreen>("UiAnchorFitNotchScreen");
        engine::ComponentRegistry::Register<AdjustCameraSizeByReferenceResolution>("AdjustCameraSizeByReferenceResolution");
        engine::ComponentRegistry::Register<EmptyForRaycast>("EmptyForRaycast");
        engine::ComponentRegistry::Register<SwitchObjectByLanguage>("SwitchObjectByLanguage");
        engine::ComponentRegistry::Register<SwitchPanels>("SwitchPanels");
        // ik (no script face)
        engine::ComponentRegistry::Register<RotationLimitAngle>("RotationLimitAngle");
        engine::ComponentRegistry::Register<RotationLimitHinge>("RotationLimitHinge");
        engine::ComponentRegistry::Register<RotationLimitPolygonal>("RotationLimitPolygonal");
        engine::ComponentRegistry::Register<RotationLimitSpline>("RotationLimitSpline");
        engine::ComponentRegistry::Register<IKCCD>("IKCCD");
        engine::ComponentRegistry::Register<IKAnim>("IKAnim");
        engine::ComponentRegistry::Register<IKLookAt>("IKLookAt");
        // effects: spring bones (no script face)
        engine::ComponentRegistry::Register<SpringSkeleton>("SpringSkeleton");
        return true;
    }();
    (void)registered;
}

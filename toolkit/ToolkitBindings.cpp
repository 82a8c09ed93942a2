/*
 * Publishes the toolkit in two separate ways. One function adds a chosen set of classes to a
 * script class list under the names scripts use; the other registers component types by name with
 * the engine, together with kernels for the surface, scratch and paint components. The two lists
 * overlap but do not match, so a new class may need an entry in one or in both. The class list is
 * filled on each call, for whatever list is passed in, while the component registration runs to
 * its end once per process.
 */
#include "toolkit/ToolkitBindings.h"

#include "engine/lua/ClassList.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/effects/KXCuttingTool.h"
#include "toolkit/effects/KXJellyObject.h"
#include "toolkit/effects/KXFluidWave.h"
#include "toolkit/effects/KXSurfaceKernels.h"
#include "toolkit/effects/KXSpriteSheet.h"
#include "toolkit/effects/Water.h"
#include "toolkit/paint/KXScratch.h"
#include "toolkit/paint/KXScratchKernel.h"
#include "toolkit/camera/CamDeviceController.h"
#include "toolkit/camera/CameraSnapshot.h"
#include "toolkit/paint/KXDrawingboard.h"
#include "toolkit/paint/Paint.h"
#include "toolkit/paint/PaintShaders.h"
#include "toolkit/effects/SpringSkeleton.h"
#include "toolkit/ik/IKAnim.h"
#include "toolkit/ik/IKCCD.h"
#include "toolkit/ik/IKLookAt.h"
#include "toolkit/ik/RotationLimitAngle.h"
#include "toolkit/ik/RotationLimitHinge.h"
#include "toolkit/ik/RotationLimitPolygonal.h"
#include "toolkit/ik/RotationLimitSpline.h"
#include "toolkit/screen/AdjustCameraSizeByReferenceResolution.h"
#include "toolkit/screen/AtlasImage.h"
#include "toolkit/screen/EmptyForRaycast.h"
#include "toolkit/screen/GameViewAnchor.h"
#include "toolkit/screen/GameViewLayerScalar.h"
#include "toolkit/screen/SwitchObjectByLanguage.h"
#include "toolkit/screen/SwitchPanels.h"
#include "toolkit/screen/UiAnchor.h"
#include "toolkit/screen/UiAnchorFitNotchScreen.h"
#include "toolkit/screen/UiPageIndicator.h"
#include "toolkit/screen/UiPageView.h"
#include "toolkit/touch/CloneObject.h"
#include "toolkit/touch/ColliderEventChecker.h"
#include "toolkit/touch/ColliderEventTriggerListener.h"
#include "toolkit/touch/EventTriggerListener.h"
#include "toolkit/touch/ForwardEvent.h"
#include "toolkit/touch/GameViewInputManager.h"
#include "toolkit/touch/InputTool.h"
#include "toolkit/touch/KXCameraMoveZoom.h"
#include "toolkit/touch/KXDragRigidBody.h"
#include "toolkit/touch/KXGestureProcessor.h"
#include "toolkit/touch/MultiFingerGesture.h"
#include "toolkit/touch/SpriteDrag.h"
#include "toolkit/touch/TouchEventTrigger.h"
#include "toolkit/touch/UiEventDelegate.h"

// Add can be chained, so related classes read as one group, and each new group starts again from
// the same list. TouchEventData, InputTool and GameViewInputManager.TouchEvent appear here but not
// in RegisterToolkitTypes: scripts can name them, yet they are not registered there as components.
// The other classes in this list are in both.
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
    // drag and drop
    classes.Add<CloneObject>("CloneObject");
    // screen
    classes.Add<EmptyForRaycast>("EmptyForRaycast").Add<SwitchObjectByLanguage>("SwitchObjectByLanguage");
    classes.Add<UiPageView>("UiPageView").Add<UiPageIndicator>("UiPageIndicator");
    // camera
    classes.Add<CamDeviceController>("CamDeviceController");
    // paint
    classes.Add<Paint>("Paint").Add<KXDrawingboard>("KXDrawingboard");
}

// Calls after the first find the static already set and skip the whole block, so more than one
// place may call this. The strings are the keys by which templates and scenes ask for a component:
// changing one breaks data that still uses the old name, even if the C++ class keeps its own.
void RegisterToolkitTypes() {
    // Initialising a function-local static runs the lambda once, and a second thread arriving
    // meanwhile waits until it has finished. Should a registration throw, the static stays unset
    // and the next call starts again from the first entry.
    static const bool registered = [] {
        // touch
        engine::ComponentRegistry::Register<TouchEventTrigger>("TouchEventTrigger");
        engine::ComponentRegistry::Register<EventTriggerListener>("EventTriggerListener");
        engine::ComponentRegistry::Register<ForwardEvent>("ForwardEvent");
        engine::ComponentRegistry::Register<UiEventDelegate>("UiEventDelegate");
        engine::ComponentRegistry::Register<ColliderEventTriggerListener>("ColliderEventTriggerListener");
        // Unlike ColliderEventTriggerListener above, this type has no entry in AddToolkitClasses:
        // it can be created by name, but that list does not hand it to scripts.
        engine::ComponentRegistry::Register<ColliderEventChecker>("ColliderEventChecker");
        engine::ComponentRegistry::Register<GameViewInputManager>("GameViewInputManager");
        engine::ComponentRegistry::Register<MultiFingerGesture>("MultiFingerGesture");
        engine::ComponentRegistry::Register<KXGestureProcessor>("KXGestureProcessor");
        engine::ComponentRegistry::Register<KXCameraMoveZoom>("KXCameraMoveZoom");
        // drag and drop
        engine::ComponentRegistry::Register<CloneObject>("CloneObject");
        engine::ComponentRegistry::Register<KXDragRigidBody>("KXDragRigidBody");
        engine::ComponentRegistry::Register<SpriteDrag>("SpriteDrag");
        // screen
        engine::ComponentRegistry::Register<GameViewAnchor>("GameViewAnchor");
        engine::ComponentRegistry::Register<GameViewLayerScalar>("GameViewLayerScalar");
        engine::ComponentRegistry::Register<UiAnchor>("UiAnchor");
        engine::ComponentRegistry::Register<UiAnchorFitNotchScreen>("UiAnchorFitNotchScreen");
        engine::ComponentRegistry::Register<AdjustCameraSizeByReferenceResolution>("AdjustCameraSizeByReferenceResolution");
        // Of the screen types in this group, EmptyForRaycast and SwitchObjectByLanguage are in the
        // script list too; the anchors, the two scaling types and SwitchPanels are not.
        engine::ComponentRegistry::Register<EmptyForRaycast>("EmptyForRaycast");
        engine::ComponentRegistry::Register<SwitchObjectByLanguage>("SwitchObjectByLanguage");
        engine::ComponentRegistry::Register<SwitchPanels>("SwitchPanels");
        // effects: mesh cutting and jelly
        engine::ComponentRegistry::Register<KXCuttingTool>("KXCuttingTool");
        engine::ComponentRegistry::Register<KXJellyObject>("KXJellyObject");
        // surface effects and their drawing kernels
        engine::ComponentRegistry::Register<KXSpriteSheet>("KXSpriteSheet");
        engine::ComponentRegistry::Register<Water>("Water");
        engine::ComponentRegistry::Register<KXFluidWave>("KXFluidWave");
        // KXFluidWave::Start asks KXSurfaceKernels for its shader by name, so the kernels are
        // registered in the same pass as the components, ahead of any object that starts later.
        KXSurfaceKernels::Register();
        // scratch trails
        engine::ComponentRegistry::Register<KXScratch>("KXScratch");
        // Stays inside the once-only block beside its component, so repeated calls do not register
        // the kernel again.
        KXScratchKernel::Register();
        // screen: atlas image and paged view
        engine::ComponentRegistry::Register<AtlasImage>("AtlasImage");
        engine::ComponentRegistry::Register<UiPageView>("UiPageView");
        engine::ComponentRegistry::Register<UiPageIndicator>("UiPageIndicator");
        // camera
        engine::ComponentRegistry::Register<CamDeviceController>("CamDeviceController");
        engine::ComponentRegistry::Register<CameraSnapshot>("CameraSnapshot");
        // paint canvas and drawing board
        PaintShaders::RegisterKernels();
        engine::ComponentRegistry::Register<Paint>("Paint");
        engine::ComponentRegistry::Register<KXDrawingboard>("KXDrawingboard");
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
        // The value itself carries no meaning: the lambda has to return something to initialise
        // the static, and the cast below keeps an unused-variable warning away.
        return true;
    }();
    (void)registered;
}

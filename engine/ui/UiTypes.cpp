/*
 * Fills the component registry with the UI types, tying each C++ class to the name that stored
 * data uses for it. All the work sits in one function that can be called from several places,
 * since a once flag lets the registrations run a single time. Until it has run, these names are
 * not registered, so it has to come before scenes or templates that use them are loaded.
 */
#include "engine/ui/UiTypes.h"

#include <mutex>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundedCorners.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void RegisterUiTypes() {
    static std::once_flag once;
    // Threads that call at the same moment wait here until the first has finished, so all of them
    // return with the types registered. If a registration throws, the flag stays unset and the
    // next call tries again from the start.
    std::call_once(once, [] {
        // Shared bases such as UIBehaviour, Graphic and LayoutGroup are left out. Selectable is
        // listed although Button and Toggle build on it, so it can also be created by itself.
        ComponentRegistry::Register<RectTransform>("RectTransform");
        ComponentRegistry::Register<Canvas>("Canvas");
        ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
        ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
        ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
        ComponentRegistry::Register<Image>("Image");
        ComponentRegistry::Register<RawImage>("RawImage");
        ComponentRegistry::Register<Text>("Text");
        ComponentRegistry::Register<Mask>("Mask");
        ComponentRegistry::Register<RectMask2D>("RectMask2D");
        ComponentRegistry::Register<RoundedCorners>("RoundedCorners");
        ComponentRegistry::Register<Selectable>("Selectable");
        ComponentRegistry::Register<Button>("Button");
        ComponentRegistry::Register<Toggle>("Toggle");
        ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
        ComponentRegistry::Register<Slider>("Slider");
        ComponentRegistry::Register<InputField>("InputField");
        ComponentRegistry::Register<ScrollRect>("ScrollRect");
        ComponentRegistry::Register<EventSystem>("EventSystem");
        ComponentRegistry::Register<StandaloneInputModule>("StandaloneInputModule");
        ComponentRegistry::Register<LayoutElement>("LayoutElement");
        ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
        ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
        ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
        ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
    });
}

} // namespace engine

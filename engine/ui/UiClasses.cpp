/*
 * Adds the UI and event classes, the listener classes and the shared enums to the list of what
 * scripts can use. AddUiClasses does it in three steps on the one list passed in: named classes,
 * then listener types, then enum tables. Each class's members are described elsewhere, in its own
 * Bind, as Toggle and ToggleGroup do. The names given here are what scripts write, so changing one
 * breaks the scripts that use it.
 */
#include "engine/ui/UiClasses.h"

#include <string>

#include "engine/lua/ClassList.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventListenersBind.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

namespace {
// Scoped enums do not convert to integers by themselves, so the tables need this cast;
// N(TextAnchor::MiddleCenter) gives 4.
constexpr long long N(auto value) { return static_cast<long long>(value); }

// The listener classes of the controls' event signatures: scripts receive them, they have no global name.
template <class... Listeners>
void AddListenerClasses(lua::ClassList& classes) {
    (classes.Add<Listeners>(std::string()), ...);
}
} // namespace

void AddUiClasses(lua::ClassList& classes) {
    // Bases stand ahead of the classes derived from them, such as UIBehaviour before ToggleGroup,
    // Selectable before Toggle, and MaskableGraphic before Text; keep that order when adding one.
    // The list differs from the one in RegisterUiTypes: ColorBlock, LayoutGroup and
    // PointerEventData appear here alone, while GraphicRaycaster, RoundedCorners and
    // StandaloneInputModule are registered there alone. A new component may therefore need an
    // entry in both.
    classes.Add<RectTransform>("RectTransform")
        .Add<RectTransformUtility>("RectTransformUtility")
        .Add<UIBehaviour>("UIBehaviour")
        .Add<Canvas>("Canvas")
        .Add<CanvasGroup>("CanvasGroup")
        .Add<CanvasScaler>("CanvasScaler")
        .Add<Graphic>("Graphic")
        .Add<MaskableGraphic>("MaskableGraphic")
        .Add<Image>("Image")
        .Add<RawImage>("RawImage")
        .Add<Text>("Text")
        .Add<ColorBlock>("ColorBlock")
        .Add<SpriteState>("SpriteState")
        .Add<Selectable>("Selectable")
        .Add<Button>("Button")
        .Add<Toggle>("Toggle")
        .Add<ToggleGroup>("ToggleGroup")
        .Add<Slider>("Slider")
        .Add<InputField>("InputField")
        .Add<ScrollRect>("ScrollRect")
        .Add<Mask>("Mask")
        .Add<RectMask2D>("RectMask2D")
        .Add<RectOffset>("RectOffset")
        .Add<LayoutGroup>("LayoutGroup")
        .Add<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Add<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .Add<VerticalLayoutGroup>("VerticalLayoutGroup")
        .Add<GridLayoutGroup>("GridLayoutGroup")
        .Add<LayoutElement>("LayoutElement")
        .Add<ContentSizeFitter>("ContentSizeFitter")
        .Add<LayoutRebuilder>("LayoutRebuilder")
        .Add<EventSystem>("EventSystem")
        .Add<BaseEventData>("BaseEventData")
        .Add<AxisEventData>("AxisEventData")
        .Add<PointerEventData>("PointerEventData")
        .Add<RaycastResult>("RaycastResult");
    // The fold expression makes one Add call per type, in this order. The types differ by the
    // arguments an event passes: EventListeners<bool>, for instance, fits Toggle's onValueChanged.
    // An event with a new argument list needs its listener type added here as well.
    AddListenerClasses<EventListeners<>, EventListeners<bool>, EventListeners<float>,
                       EventListeners<const std::string&>, EventListeners<Vector2>>(classes);
    // The numbers come from the C++ enumerators, so renumbering one carries over to scripts, but a
    // new enumerator stays unknown to them until it gets a row here. Enums nested in a class are
    // bound with that class instead, as Toggle does with ToggleTransition.
    classes
        .Enum("RenderMode", {{"ScreenSpaceOverlay", N(RenderMode::ScreenSpaceOverlay)},
                             {"ScreenSpaceCamera", N(RenderMode::ScreenSpaceCamera)},
                             {"WorldSpace", N(RenderMode::WorldSpace)}})
        .Enum("TextAnchor", {{"UpperLeft", N(TextAnchor::UpperLeft)},
                             {"UpperCenter", N(TextAnchor::UpperCenter)},
                             {"UpperRight", N(TextAnchor::UpperRight)},
                             {"MiddleLeft", N(TextAnchor::MiddleLeft)},
                             {"MiddleCenter", N(TextAnchor::MiddleCenter)},
                             {"MiddleRight", N(TextAnchor::MiddleRight)},
                             {"LowerLeft", N(TextAnchor::LowerLeft)},
                             {"LowerCenter", N(TextAnchor::LowerCenter)},
                             {"LowerRight", N(TextAnchor::LowerRight)}})
        .Enum("HorizontalWrapMode", {{"Wrap", N(HorizontalWrapMode::Wrap)},
                                     {"Overflow", N(HorizontalWrapMode::Overflow)}})
        .Enum("VerticalWrapMode", {{"Truncate", N(VerticalWrapMode::Truncate)},
                                   {"Overflow", N(VerticalWrapMode::Overflow)}})
        .Enum("FontStyle", {{"Normal", N(FontStyle::Normal)},
                            {"Bold", N(FontStyle::Bold)},
                            {"Italic", N(FontStyle::Italic)},
                            {"BoldAndItalic", N(FontStyle::BoldAndItalic)}})
        .Enum("MoveDirection", {{"Left", N(MoveDirection::Left)},
                                {"Up", N(MoveDirection::Up)},
                                {"Right", N(MoveDirection::Right)},
                                {"Down", N(MoveDirection::Down)},
                                {"None", N(MoveDirection::None)}});
}

} // namespace engine

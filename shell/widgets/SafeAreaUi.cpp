/*
 * Fits a panel to the usable part of the screen by turning a pixel rectangle into anchor
 * fractions. Awake finds the panel and calls Refresh, which computes the area from the screen's
 * shape, or from a simulated device in the editor, and applies it only if it differs from
 * LastSafeArea. ConformX and ConformY decide which axes follow that area; the other axis keeps the
 * full screen.
 */
#include "shell/widgets/SafeAreaUi.h"

#include <string>

#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"

namespace TAVRO::MODULE {

namespace {

// Drops trailing zeros and then a bare point: 12.500000 becomes 12.5 and 100.000000 becomes 100.
std::string Number(float v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

} // namespace

bool SafeAreaUi::IsIphoneXSeries() {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (width <= 0 || height <= 0) return false;
    // Longer side over shorter, so rotating the screen does not change the answer: 1000 by 2000
    // and 2000 by 1000 both give 2.
    const float ratio = width < height ? height / width : width / height;
    return ratio > LONG_SCREEN_RATIO;
}

engine::Rect SafeAreaUi::GetSafeArea() const {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    engine::Rect area(0, 0, width, height);
    if (IsIphoneXSeries()) {
        // The inset goes on both ends of the long axis, left and right in landscape, bottom and
        // top in portrait, hence twice INSET off the size.
        if (height < width) {
            area.x = INSET;
            area.width -= 2 * INSET;
        } else {
            area.y = INSET;
            area.height -= 2 * INSET;
        }
    }
    // A simulated device replaces the area worked out above; its entries are fractions of the
    // screen, index 0 for portrait and 1 otherwise.
    if (engine::Application::isEditor() && Sim != SimDevice::None) {
        const auto& areas = Sim == SimDevice::iPhoneX ? NSA_iPhoneX : NSA_iPhoneXsMax;
        const engine::Rect& n = width < height ? areas[0] : areas[1];
        area = engine::Rect(n.x * width, n.y * height, n.width * width, n.height * height);
    }
    return area;
}

void SafeAreaUi::ApplySafeArea(engine::Rect r) {
    // Stored before the axes are overridden below, because Refresh compares it with the unmodified
    // result of GetSafeArea; storing the changed rectangle would make the two differ on every
    // call.
    LastSafeArea = r;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (!ConformX) {
        r.x = 0;
        r.width = width;
    }
    if (!ConformY) {
        r.y = 0;
        r.height = height;
    }
    if (engine::RectTransform* panel = Panel.Get(); panel && width > 0 && height > 0) {
        // On a screen 2000 high, y = 100 with height 1800 gives anchors at 0.05 and 0.95.
        panel->SetAnchorMin(engine::Vector2(r.x / width, r.y / height));
        panel->SetAnchorMax(engine::Vector2((r.x + r.width) / width, (r.y + r.height) / height));
    }
    engine::Log::Info("New safe area applied to " + gameObject()->name + ": x=" + Number(r.x) + ", y=" + Number(r.y) +
                      ", w=" + Number(r.width) + ", h=" + Number(r.height) + " on full extents w=" + Number(width) +
                      ", h=" + Number(height));
}

void SafeAreaUi::Refresh() {
    const engine::Rect area = GetSafeArea();
    if (!(area == LastSafeArea)) ApplySafeArea(area);
}

void SafeAreaUi::Awake() {
    Panel = engine::Ref<engine::RectTransform>(gameObject()->GetComponent<engine::RectTransform>());
    if (!Panel) {
        engine::Log::Error("Cannot apply safe area - no RectTransform found on " + gameObject()->name);
        // Without a panel the whole object is destroyed, and the return keeps Refresh from running
        // on it.
        engine::Object::Destroy(gameObject());
        return;
    }
    Refresh();
}

} // namespace TAVRO::MODULE

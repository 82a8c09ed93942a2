/*
 * Places the object from the safe area in steps: Update computes the area and compares it with the
 * values of the last placement, and ApplySafeArea turns it into viewport fractions, picks the
 * anchor point and converts that to a world position through the camera. The remembered values are
 * stored only once a camera is found, so a missing camera is retried each frame.
 */
#include "toolkit/screen/GameViewAnchor.h"

#include <stdexcept>
#include <string>

#include "core/services/NumberText.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using engine::Rect;
using engine::Screen;

bool GameViewAnchor::IsIphoneXSeries() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Long side over short side, so rotation does not matter: 2436x1125 gives 2.165 and counts as
    // long, 1920x1080 gives 1.778 and does not.
    const float aspect = w < h ? h / w : w / h;
    return aspect > 1.8277777f;
}

Rect GameViewAnchor::GetSafeArea() const {
    Rect r = Screen::safeArea();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (IsIphoneXSeries()) {
        // A full 2436x1125 area becomes x = 100 and width = 2236, which leaves 100 pixels free at
        // each end.
        if (h < w) {
            r.x = 100;
            r.width -= 200;
        } else {
            r.y = 100;
            r.height -= 200;
        }
    }
    // Runs last because the simulated device replaces the whole rectangle, inset included. For
    // iPhoneX at 1125x2436 the portrait entry gives y = 102 and height = 2202.
    if (engine::Application::isEditor() && Sim != SimDevice::None) {
        const std::array<Rect, 2>& device = Sim == SimDevice::iPhoneX ? NSA_iPhoneX : NSA_iPhoneXsMax;
        const Rect& n = device[w < h ? 0 : 1];
        r = Rect(w * n.x, h * n.y, w * n.width, h * n.height);
    }
    return r;
}

void GameViewAnchor::Update() {
    const Rect r = GetSafeArea();
    // Camera movement and the Conform flags are not compared, so a change to them alone shows only
    // at the next placement.
    if (r == _lastSafeArea && anchorPostion == _lastAnchorPos && Screen::width() == _lastScreenWidth &&
        Screen::height() == _lastScreenHeight && transform()->lossyScale() == _lastLossyScale)
        return;
    ApplySafeArea(r);
}

void GameViewAnchor::ApplySafeArea(Rect r) {
    if (!followCamera) followCamera = engine::Ref<engine::Camera>(engine::Camera::main());
    engine::Camera* camera = followCamera.Get();
    if (!camera) {
        // Nothing to convert the point with: leave the object and try again next frame.
        engine::Log::Error("GameViewAnchor: no camera for " + gameObject()->name, gameObject());
        return;
    }
    // Saved before the Conform steps widen r, because Update compares with the unwidened area;
    // storing the widened one could make every frame look changed.
    _lastSafeArea = r;
    _lastLossyScale = transform()->lossyScale();
    _lastAnchorPos = anchorPostion;
    _lastScreenWidth = Screen::width();
    _lastScreenHeight = Screen::height();

    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    if (!ConformX) {
        r.x = 0;
        r.width = sw;
    }
    if (!ConformY) {
        r.y = 0;
        r.height = sh;
    }
    // For x = 100 and width = 2236 on a 2436-pixel screen, min.x is 0.041 and max.x is 0.959.
    const engine::Vector2 min(r.x / sw, r.y / sh);
    const engine::Vector2 max((r.x + r.width) / sw, (r.y + r.height) / sh);
    const engine::Vector2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    engine::Vector2 p;
    switch (anchorPostion) {
    case GameViewAnchorPos::Top_Left: p = {min.x, max.y}; break;
    case GameViewAnchorPos::Top_Right: p = {max.x, max.y}; break;
    case GameViewAnchorPos::Top: p = {centre.x, max.y}; break;
    case GameViewAnchorPos::Left: p = {min.x, centre.y}; break;
    case GameViewAnchorPos::Right: p = {max.x, centre.y}; break;
    case GameViewAnchorPos::Bottom: p = {centre.x, min.y}; break;
    case GameViewAnchorPos::Bottom_Left: p = {min.x, min.y}; break;
    case GameViewAnchorPos::Bottom_Right: p = {max.x, min.y}; break;
    case GameViewAnchorPos::Center: p = {centre.x, centre.y}; break;
    default:
        // The compared values are already stored here, so a bad anchor throws once and not again
        // until one of them changes.
        throw std::out_of_range("anchorPostion: " + std::to_string(static_cast<int>(anchorPostion)) +
                                " is not a GameViewAnchorPos");
    }
    transform()->SetPosition(camera->ViewportToWorldPoint(engine::Vector3(p.x, p.y, 0)));
    // The converted point brings the camera's depth with it; zeroing local z puts the object back
    // on its parent's plane.
    engine::Vector3 local = transform()->localPosition();
    local.z = 0;
    transform()->SetLocalPosition(local);
    std::string line = "New safe area applied to " + gameObject()->name + ": x=";
    NumberText::AppendGeneral(line, r.x);
    line += ", y=";
    NumberText::AppendGeneral(line, r.y);
    line += ", w=";
    NumberText::AppendGeneral(line, r.width);
    line += ", h=";
    NumberText::AppendGeneral(line, r.height);
    line += " on full extents w=" + std::to_string(_lastScreenWidth) + ", h=" + std::to_string(_lastScreenHeight);
    engine::Log::Info(line, gameObject());
}

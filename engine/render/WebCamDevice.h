#pragma once
// A camera of the device as the platform lists it.
#include <string>
#include "engine/lua/BindFwd.h"

namespace engine {

enum class WebCamKind { WideAngle = 1, Telephoto = 2, ColorAndDepth = 3, UltraWideAngle = 4 };

struct WebCamDevice {
    static void Bind(engine::lua::ClassBuilder<WebCamDevice>& c);
    std::string name;
    bool isFrontFacing = false;
    WebCamKind kind = WebCamKind::WideAngle;
    bool isAutoFocusPointSupported = false;
};

} // namespace engine

#pragma once
// A camera of the device as the platform lists it.
#include <string>

namespace engine {

enum class WebCamKind { WideAngle = 1, Telephoto = 2, ColorAndDepth = 3, UltraWideAngle = 4 };

struct WebCamDevice {
    std::string name;
    bool isFrontFacing = false;
    WebCamKind kind = WebCamKind::WideAngle;
    bool isAutoFocusPointSupported = false;
};

} // namespace engine

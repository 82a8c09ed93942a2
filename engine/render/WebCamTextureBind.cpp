/*
 * Describes the camera device and the camera texture to Lua. A device is a value type whose fields
 * scripts can read but not assign, while a texture is built as a shared object with Texture as its
 * base. Scripts fill in the device name and the requested size and rate, call Play, and read the
 * state back through properties. The feed clock, the device list setters and SimulateOrientation
 * are not bound here, so they stay with C++ callers.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/render/WebCamTexture.h"

namespace engine {

void WebCamDevice::Bind(lua::ClassBuilder<WebCamDevice>& c) {
    c.ValueType();
    c.ReadOnlyField("name", &WebCamDevice::name);
    c.ReadOnlyField("isFrontFacing", &WebCamDevice::isFrontFacing);
    c.ReadOnlyField("kind", &WebCamDevice::kind);
    c.ReadOnlyField("isAutoFocusPointSupported", &WebCamDevice::isAutoFocusPointSupported);
}

void WebCamTexture::Bind(lua::ClassBuilder<WebCamTexture>& c) {
    using Ptr = std::shared_ptr<WebCamTexture>;
    c.Base<Texture>();
    c.Constructor([] { return std::make_shared<WebCamTexture>(); });
    c.Constructor([](std::string device) { return std::make_shared<WebCamTexture>(std::move(device)); });
    // The rate may be left out: WebCamTexture(320, 240) passes 0, which the C++ constructor
    // replaces with DEFAULT_FPS, 30 pictures a second.
    c.Constructor([](int width, int height, std::optional<float> fps) -> Ptr {
        return std::make_shared<WebCamTexture>(width, height, fps.value_or(0));
    });
    c.Constructor([](std::string device, int width, int height, std::optional<float> fps) -> Ptr {
        return std::make_shared<WebCamTexture>(std::move(device), width, height, fps.value_or(0));
    });
    c.StaticProperty("devices", &WebCamTexture::devices);
    c.Field("deviceName", &WebCamTexture::deviceName);
    c.Field("requestedWidth", &WebCamTexture::requestedWidth);
    c.Field("requestedHeight", &WebCamTexture::requestedHeight);
    c.Field("requestedFPS", &WebCamTexture::requestedFPS);
    c.Method("Play", &WebCamTexture::Play);
    c.Method("Pause", &WebCamTexture::Pause);
    c.Method("Stop", &WebCamTexture::Stop);
    c.Property("isPlaying", &WebCamTexture::isPlaying);
    c.Property("width", &WebCamTexture::width);
    c.Property("height", &WebCamTexture::height);
    c.Property("videoRotationAngle", &WebCamTexture::videoRotationAngle);
    c.Property("videoVerticallyMirrored", &WebCamTexture::videoVerticallyMirrored);
    c.Property("didUpdateThisFrame", &WebCamTexture::didUpdateThisFrame);
    c.Method("GetPixel", &WebCamTexture::GetPixel);
    c.Method("GetPixels", &WebCamTexture::GetPixels);
    c.Method("GetPixels32", &WebCamTexture::GetPixels32);
}

} // namespace engine

/*
 * Turns the compositor's screen frame into a texture, optionally enlarged, and can store it as a
 * PNG. The file route builds on the texture route, so both give the same picture and the same size
 * limits.
 */
#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/Texture2D.h"
#include "engine/render/Compositor.h"
#include "engine/render/RenderTextureReader.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {

constexpr int MAX_SUPER_SIZE = 8;

std::shared_ptr<Texture2D> Enlarge(const std::shared_ptr<Texture2D>& source, int factor) {
    // Returns the same texture object when there is nothing to enlarge.
    if (factor <= 1 || source->width() == 0) return source;
    auto out = std::make_shared<Texture2D>(source->width() * factor, source->height() * factor);
    const auto& src = source->pixels();
    std::vector<Color32> pixels(static_cast<std::size_t>(out->width()) * out->height());
    for (int y = 0; y < out->height(); ++y)
        for (int x = 0; x < out->width(); ++x)
            pixels[static_cast<std::size_t>(y) * out->width() + x] =
                src[static_cast<std::size_t>(y / factor) * source->width() + x / factor];
    out->SetPixels32(pixels);
    out->Apply();
    return out;
}

} // namespace

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture(int superSize) {
    // Composes only if no frame exists yet; otherwise the picture is the last frame, not the
    // scene's present state.
    if (Compositor::framesComposed() == 0) Compositor::RenderScreen();
    auto texture = RenderTextureReader::ToTexture2D(Compositor::screenFrame());
    texture->name = "Screenshot";
    // Out-of-range sizes are clamped, not refused: 0 gives 1 and 20 gives 8.
    return Enlarge(texture, std::clamp(superSize, 1, MAX_SUPER_SIZE));
}

bool ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    std::filesystem::path target(path);
    // With no persistent data path set, a relative path stays relative to the working directory.
    if (target.is_relative() && !Application::persistentDataPath().empty())
        target = std::filesystem::path(Application::persistentDataPath()) / target;
    std::string png = CaptureScreenshotAsTexture(superSize)->EncodeToPNG();
    std::string error;
    // An empty encoding stops before the write, so an existing file is left alone and the message
    // carries no reason.
    if (png.empty() || !AtomicFile::Write(target, png, &error)) {
        Log::Error("Screenshot not saved to " + target.string() + (error.empty() ? "" : ": " + error));
        return false;
    }
    return true;
}

} // namespace engine

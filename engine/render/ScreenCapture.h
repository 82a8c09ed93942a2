#pragma once
// Pictures of the screen: the last composed screen frame as a texture or a PNG file.
#include <memory>
#include <string>

namespace engine {

class Texture2D;

class ScreenCapture {
public:
    // The last composed frame (one is composed first when none has been); superSize above 1 enlarges it by
    // repeating pixels.
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture(int superSize = 1);
    // Writes the last composed frame as PNG, replacing the file whole; a relative path is taken from the
    // persistent data folder. False (and an error line) when it cannot be written.
    static bool CaptureScreenshot(const std::string& path, int superSize = 1);
};

} // namespace engine

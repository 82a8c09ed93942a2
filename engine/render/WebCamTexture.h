#pragma once
// The live picture of a device camera. There is no camera hardware: a playing texture is fed a test pattern
// (colour bars that move a little with every picture) on the frame clock, at its requested rate and size.
// Until the first picture arrives after Play the texture is 16 x 16 and black, as a real feed reports before
// it starts. The device list is the runtime's; tests and the runner may replace it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/render/WebCamDevice.h"

namespace engine {

class WebCamTexture : public Texture {
public:
    static void Bind(engine::lua::ClassBuilder<WebCamTexture>& c);
    static constexpr const char* KIND = "WebCamTexture";
    static constexpr int UNSTARTED_SIZE = 16;
    static constexpr int DEFAULT_WIDTH = 640;
    static constexpr int DEFAULT_HEIGHT = 480;
    static constexpr float DEFAULT_FPS = 30.0f;
    static constexpr int MAX_SIZE = 4096;

    WebCamTexture() : WebCamTexture(std::string(), 0, 0, 0) {}
    explicit WebCamTexture(std::string device) : WebCamTexture(std::move(device), 0, 0, 0) {}
    WebCamTexture(int width, int height, float fps = 0) : WebCamTexture(std::string(), width, height, fps) {}
    // A size or rate of 0 or below takes the default.
    WebCamTexture(std::string device, int width, int height, float fps = 0);
    ~WebCamTexture() override;

    // The runtime's cameras: by default a rear one and a front-facing one.
    static std::vector<WebCamDevice> devices();
    static void SetDevices(std::vector<WebCamDevice> list);
    static void ResetDevices();

    std::string deviceName; // empty: the first device
    int requestedWidth = 0;
    int requestedHeight = 0;
    float requestedFPS = 0;

    // Fails with an error line when the named device is not listed, or no device is.
    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return m_playing; }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    // Degrees the picture must turn to stand upright, and whether it is upside down; set by SimulateOrientation.
    int videoRotationAngle() const { return m_rotation; }
    bool videoVerticallyMirrored() const { return m_mirrored; }
    // A new picture arrived in the current frame.
    bool didUpdateThisFrame() const;
    int picturesDelivered() const { return m_pictures; }

    Color GetPixel(int x, int y) const;
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const { return m_pixels; }
    const std::vector<Color32>& feedPixels() const { return m_pixels; }
    uint64_t updateCount() const override { return m_updateCount; }

    // What the simulated device reports about its orientation.
    void SimulateOrientation(int rotationDegrees, bool verticallyMirrored);

    // The feed's clock: delivers a picture when one is due (the runtime calls it once per frame).
    void Advance(double realTime, int frameCount);

private:
    void DrawPattern();
    int FeedWidth() const;
    int FeedHeight() const;

    bool m_playing = false;
    bool m_started = false;
    int m_width = UNSTARTED_SIZE;
    int m_height = UNSTARTED_SIZE;
    int m_rotation = 0;
    bool m_mirrored = false;
    int m_pictures = 0;
    int m_lastPictureFrame = -1;
    double m_nextPictureTime = 0;
    uint64_t m_updateCount = 0;
    std::vector<Color32> m_pixels;
    std::weak_ptr<std::vector<WebCamTexture*>> m_feedList;
};

} // namespace engine

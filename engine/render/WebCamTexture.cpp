/*
 * Simulates a device camera by drawing moving colour bars into a pixel buffer at the requested
 * rate. Play checks the device and joins the driver's list; the driver then calls Advance every
 * frame, which decides whether a picture is due and draws it. Pause and destruction leave the list
 * through a weak pointer, so a texture may outlive its driver. The real feed size is adopted with
 * the first picture, not in Play.
 */
#include "engine/render/WebCamTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TextureSampler.h"
#include "engine/render/WebCamFeedDriver.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {
namespace {

// White, yellow, cyan, green, magenta, red, blue, black.
constexpr Color32 BARS[8] = {{235, 235, 235, 255}, {235, 235, 16, 255}, {16, 235, 235, 255}, {16, 235, 16, 255},
                             {235, 16, 235, 255},  {235, 16, 16, 255},  {16, 16, 235, 255},  {16, 16, 16, 255}};
constexpr int SHIFT_PER_PICTURE = 2; // pixels the bars move with every picture

} // namespace

WebCamTexture::WebCamTexture(std::string device, int width, int height, float fps)
    : deviceName(std::move(device)), requestedWidth(width), requestedHeight(height), requestedFPS(fps) {
    name = "WebCamTexture";
    wrapMode = TextureWrapMode::Clamp;
    // Opaque black stands in until the first picture arrives, so PixelsOf already finds something
    // to sample.
    m_pixels.assign(static_cast<std::size_t>(UNSTARTED_SIZE) * UNSTARTED_SIZE, Color32(0, 0, 0, 255));
}

WebCamTexture::~WebCamTexture() {
    if (auto list = m_feedList.lock()) std::erase(*list, this);
}

std::vector<WebCamDevice> WebCamTexture::devices() { return WebCamFeedDriver::Current().devices; }
// Only later Play calls consult the new list; a texture already playing carries on.
void WebCamTexture::SetDevices(std::vector<WebCamDevice> list) { WebCamFeedDriver::Current().devices = std::move(list); }
void WebCamTexture::ResetDevices() { WebCamFeedDriver::Current().devices = WebCamFeedDriver::DefaultDevices(); }

int WebCamTexture::FeedWidth() const {
    return requestedWidth > 0 ? std::min(requestedWidth, MAX_SIZE) : DEFAULT_WIDTH;
}
int WebCamTexture::FeedHeight() const {
    return requestedHeight > 0 ? std::min(requestedHeight, MAX_SIZE) : DEFAULT_HEIGHT;
}

void WebCamTexture::Play() {
    if (m_playing) return;
    WebCamFeedDriver& driver = WebCamFeedDriver::Current();
    const auto& list = driver.devices;
    if (list.empty()) {
        Log::Error("WebCamTexture: no camera device to play");
        return;
    }
    if (!deviceName.empty() &&
        std::none_of(list.begin(), list.end(), [&](const WebCamDevice& d) { return d.name == deviceName; })) {
        Log::Error("WebCamTexture: could not find the camera device \"" + deviceName + "\"");
        return;
    }
    // The chosen device is written back, so a later Play looks for that same name even if the list
    // has changed.
    if (deviceName.empty()) deviceName = list.front().name;
    m_playing = true;
    m_nextPictureTime = -1.0; // the first picture comes with the next frame
    driver.Add(this);
    // Holding the list weakly lets Pause and the destructor skip removal once the driver is gone.
    m_feedList = driver.playing();
}

void WebCamTexture::Pause() {
    if (!m_playing) return;
    m_playing = false;
    if (auto list = m_feedList.lock()) std::erase(*list, this);
}

// The last picture and its size are kept, so a stopped texture still draws, and Play resumes the
// bars where they were.
void WebCamTexture::Stop() { Pause(); }

bool WebCamTexture::didUpdateThisFrame() const { return m_lastPictureFrame >= 0 && m_lastPictureFrame == Time::frameCount(); }

void WebCamTexture::SimulateOrientation(int rotationDegrees, bool verticallyMirrored) {
    m_rotation = rotationDegrees;
    m_mirrored = verticallyMirrored;
}

void WebCamTexture::Advance(double realTime, int frameCount) {
    if (!m_playing || frameCount == m_lastPictureFrame) return;
    float fps = requestedFPS > 0 ? requestedFPS : DEFAULT_FPS;
    double period = 1.0 / fps;
    // Frame times summed in floats drift a little; a picture a hair early is still on time.
    if (m_nextPictureTime >= 0 && realTime + period * 0.01 < m_nextPictureTime) return;
    // Pictures keep their own beat; a long frame does not bring a burst of them.
    m_nextPictureTime = m_nextPictureTime < 0 ? realTime + period : std::max(m_nextPictureTime + period, realTime);
    // Runs for the first picture only: later changes to the requested size do not resize the
    // buffer, and pausing does not bring this step back.
    if (!m_started) {
        m_started = true;
        m_width = FeedWidth();
        m_height = FeedHeight();
        m_pixels.assign(static_cast<std::size_t>(m_width) * m_height, Color32());
    }
    DrawPattern();
    ++m_pictures;
    m_lastPictureFrame = frameCount;
    // The buffer is redrawn in place, so pointer and size stay the same; this count is how
    // PixelsOf callers notice new content.
    ++m_updateCount;
}

void WebCamTexture::DrawPattern() {
    int shift = (m_pictures * SHIFT_PER_PICTURE) % m_width;
    std::vector<Color32> row(static_cast<std::size_t>(m_width));
    for (int x = 0; x < m_width; ++x) {
        // The remainder is below the width, so the index stays within 0 to 7. With width 16 and
        // shift 6, x = 10 wraps to 0 and starts the first bar again; widening to long long keeps
        // the product from overflowing.
        int bar = static_cast<int>((static_cast<long long>((x + shift) % m_width) * 8) / m_width);
        row[static_cast<std::size_t>(x)] = BARS[bar];
    }
    // The bars are vertical, so one computed row serves for every line.
    for (int y = 0; y < m_height; ++y) std::copy(row.begin(), row.end(), m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_width);
}

Color WebCamTexture::GetPixel(int x, int y) const {
    // Coordinates outside the picture give transparent rather than following the wrap mode, unlike
    // sampling.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::clear;
    return TextureSampler::ToColor(m_pixels[static_cast<std::size_t>(y) * m_width + x]);
}

std::vector<Color> WebCamTexture::GetPixels() const {
    std::vector<Color> out;
    out.reserve(m_pixels.size());
    for (const Color32& c : m_pixels) out.push_back(TextureSampler::ToColor(c));
    return out;
}

} // namespace engine

#pragma once
// Plays a video file on the frame clock. Nothing is decoded or drawn: the player reads the file's MP4
// header for its length, frame rate, picture size and audio tracks, then moves its time on while playing
// and reports what happens through its events.
//
// Events are raised in the player's Update, on a frame after the call that caused them, never inside it:
// Prepare (or Play on a player not yet prepared) raises prepareCompleted, or errorReceived for a missing,
// truncated or unknown file; Play raises started (right after prepareCompleted when it had to prepare
// first); setting the time raises seekCompleted. Reaching the end raises loopPointReached in the Update that
// reaches it, then the player loops or stops.
//
// A relative url is taken inside the application's persistent folder; "file://" is dropped.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/video/Mp4Info.h"

namespace engine {

class Texture;

enum class VideoSource { VideoClip = 0, Url = 1 };
enum class VideoRenderMode { CameraFarPlane = 0, CameraNearPlane = 1, RenderTexture = 2, MaterialOverride = 3, APIOnly = 4 };
enum class VideoAudioOutputMode { None = 0, AudioSource = 1, Direct = 2, APIOnly = 3 };
// Which clock moves the video: the audio clock and unscaled time are real time; game time follows the
// time scale.
enum class VideoTimeUpdateMode { DSPTime = 0, GameTime = 1, UnscaledGameTime = 2 };

class VideoPlayer : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<VideoPlayer>& c);
    VideoPlayer() = default;

    // ---- settings ----
    VideoSource source() const { return m_source; }
    void SetSource(VideoSource source);
    const std::string& url() const { return m_url; }
    // A new url stops the player and drops what was prepared.
    void SetUrl(std::string url);
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool value) { m_playOnAwake = value; }
    bool isLooping() const { return m_isLooping; }
    void SetLooping(bool value) { m_isLooping = value; }
    bool waitForFirstFrame() const { return m_waitForFirstFrame; }
    void SetWaitForFirstFrame(bool value) { m_waitForFirstFrame = value; }
    bool skipOnDrop() const { return m_skipOnDrop; }
    void SetSkipOnDrop(bool value) { m_skipOnDrop = value; }
    float playbackSpeed() const { return m_playbackSpeed; }
    void SetPlaybackSpeed(float speed); // clamped to 0..10
    VideoTimeUpdateMode timeUpdateMode() const { return m_timeUpdateMode; }
    void SetTimeUpdateMode(VideoTimeUpdateMode mode) { m_timeUpdateMode = mode; }
    VideoRenderMode renderMode() const { return m_renderMode; }
    void SetRenderMode(VideoRenderMode mode) { m_renderMode = mode; }
    // Held only: nothing is drawn into it.
    const std::shared_ptr<Texture>& targetTexture() const { return m_targetTexture; }
    void SetTargetTexture(std::shared_ptr<Texture> texture) { m_targetTexture = std::move(texture); }
    VideoAudioOutputMode audioOutputMode() const { return m_audioOutputMode; }
    void SetAudioOutputMode(VideoAudioOutputMode mode) { m_audioOutputMode = mode; }
    void SetDirectAudioMute(std::uint16_t track, bool mute);
    bool GetDirectAudioMute(std::uint16_t track) const;
    void SetDirectAudioVolume(std::uint16_t track, float volume); // clamped to 0..1
    float GetDirectAudioVolume(std::uint16_t track) const;

    // ---- state ----
    bool isPrepared() const { return m_prepared; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool canSetTime() const { return true; }
    // Seconds into the video.
    double time() const { return m_time; }
    // Seeks; clamped to the video, seekCompleted follows on a later frame.
    void SetTime(double seconds);
    // The frame shown, -1 before the player is prepared.
    std::int64_t frame() const;
    std::uint64_t frameCount() const;
    float frameRate() const;
    // Length in seconds, and as the container states it in milliseconds; 0 until prepared.
    double length() const;
    std::int64_t lengthMilliseconds() const;
    std::uint32_t width() const;
    std::uint32_t height() const;
    std::uint16_t audioTrackCount() const;
    // The file header once prepared.
    const std::optional<Mp4Info>& info() const { return m_info; }

    // ---- control ----
    void Prepare();
    void Play();
    void Pause();
    // Stops, goes back to 0 and drops what was prepared.
    void Stop();

    // ---- events ----
    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*> started;
    Event<VideoPlayer*> loopPointReached;
    Event<VideoPlayer*> seekCompleted;
    Event<VideoPlayer*, const std::string&> errorReceived;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("source", m_source);
        v("url", m_url);
        v("playOnAwake", m_playOnAwake);
        v("isLooping", m_isLooping);
        v("waitForFirstFrame", m_waitForFirstFrame);
        v("skipOnDrop", m_skipOnDrop);
        v("playbackSpeed", m_playbackSpeed);
        v("timeUpdateMode", m_timeUpdateMode);
        v("renderMode", m_renderMode);
        v("audioOutputMode", m_audioOutputMode);
    }

    // Where a url points on disk.
    static std::string ResolvePath(const std::string& url);

private:
    enum class Pending { Prepared, Failed, Started, LoopPoint, Seek };
    struct Notice {
        Pending kind;
        int frame;
        std::string message;
    };

    void Queue(Pending kind, std::string message = {});
    void Raise(const Notice& notice);
    void BeginPlaying(bool raiseNow);

    VideoSource m_source = VideoSource::Url;
    std::string m_url;
    bool m_playOnAwake = true;
    bool m_isLooping = false;
    bool m_waitForFirstFrame = true;
    bool m_skipOnDrop = true;
    float m_playbackSpeed = 1.0f;
    VideoTimeUpdateMode m_timeUpdateMode = VideoTimeUpdateMode::DSPTime;
    VideoRenderMode m_renderMode = VideoRenderMode::CameraFarPlane;
    std::shared_ptr<Texture> m_targetTexture;
    VideoAudioOutputMode m_audioOutputMode = VideoAudioOutputMode::Direct;
    std::vector<bool> m_trackMute;
    std::vector<float> m_trackVolume;

    std::optional<Mp4Info> m_info;
    bool m_preparing = false;
    bool m_prepared = false;
    bool m_playRequested = false;
    bool m_playing = false;
    bool m_paused = false;
    double m_time = 0.0;
    int m_playFrame = -1; // the frame playback began; the clock moves from the next one
    std::vector<Notice> m_notices;
};

} // namespace engine

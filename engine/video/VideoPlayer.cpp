/*
 * Keeps the playback state and turns calls into notices that Update raises later. Prepare reads
 * the header at once into m_info, but m_prepared turns true only when the Prepared notice is
 * raised, and the getters for length, size and rate give zero until then. Play either begins at
 * once or leaves m_playRequested for that notice to act on. Update first raises the notices of
 * earlier frames, then moves m_time, so a player prepared in an Update can also start in it. Stop
 * clears the playback state and the waiting notices together.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace engine {

std::string VideoPlayer::ResolvePath(const std::string& url) {
    std::string path = url;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    std::filesystem::path p(path);
    if (p.is_relative()) {
        std::string root = Application::persistentDataPath();
        if (!root.empty()) p = std::filesystem::path(root) / p;
    }
    return p.string();
}

void VideoPlayer::SetSource(VideoSource source) {
    // Setting the same value again must not reach Stop, which would interrupt a running video.
    if (source == m_source) return;
    Stop();
    m_source = source;
}

void VideoPlayer::SetUrl(std::string url) {
    if (url == m_url) return;
    Stop();
    m_url = std::move(url);
}

void VideoPlayer::SetPlaybackSpeed(float speed) {
    // std::clamp lets NaN through, and a NaN speed would spoil m_time for good. Infinity also
    // gives 1, not 10.
    m_playbackSpeed = std::isfinite(speed) ? std::clamp(speed, 0.0f, 10.0f) : 1.0f;
}

void VideoPlayer::SetDirectAudioMute(std::uint16_t track, bool mute) {
    // The sum is done in int, so track 65535 does not wrap to a size of 0. Skipped tracks get the
    // default, unmuted here and full volume below.
    if (track >= m_trackMute.size()) m_trackMute.resize(track + 1, false);
    m_trackMute[track] = mute;
}

bool VideoPlayer::GetDirectAudioMute(std::uint16_t track) const {
    return track < m_trackMute.size() && m_trackMute[track];
}

void VideoPlayer::SetDirectAudioVolume(std::uint16_t track, float volume) {
    if (track >= m_trackVolume.size()) m_trackVolume.resize(track + 1, 1.0f);
    m_trackVolume[track] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float VideoPlayer::GetDirectAudioVolume(std::uint16_t track) const {
    return track < m_trackVolume.size() ? m_trackVolume[track] : 1.0f;
}

// m_info is already filled while the Prepared notice waits, so m_prepared is tested too. Otherwise
// the length would show before prepareCompleted.
double VideoPlayer::length() const { return m_prepared && m_info ? m_info->LengthSeconds() : 0.0; }

std::int64_t VideoPlayer::lengthMilliseconds() const {
    return m_prepared && m_info ? m_info->LengthMilliseconds() : 0;
}

float VideoPlayer::frameRate() const { return m_prepared && m_info ? static_cast<float>(m_info->FrameRate()) : 0.0f; }

std::uint64_t VideoPlayer::frameCount() const {
    if (!m_prepared || !m_info) return 0;
    const Mp4Track* v = m_info->FirstVideoTrack();
    return v ? v->sampleCount : 0;
}

std::int64_t VideoPlayer::frame() const {
    if (!m_prepared) return -1;
    double rate = frameRate();
    if (rate <= 0.0) return 0;
    // The small addend mends products that fall just short of a whole frame: 0.29 s at 100 frames
    // per second comes out slightly below 29 and would floor to 28.
    auto f = static_cast<std::int64_t>(std::floor(m_time * rate + 1e-9));
    auto count = static_cast<std::int64_t>(frameCount());
    // At the end of a 10 s video with 300 frames at 30 per second the product is 300, but the last
    // index is 299.
    return count > 0 ? std::min(f, count - 1) : f;
}

std::uint32_t VideoPlayer::width() const {
    const Mp4Track* v = m_prepared && m_info ? m_info->FirstVideoTrack() : nullptr;
    return v ? static_cast<std::uint32_t>(v->width) : 0;
}

std::uint32_t VideoPlayer::height() const {
    const Mp4Track* v = m_prepared && m_info ? m_info->FirstVideoTrack() : nullptr;
    return v ? static_cast<std::uint32_t>(v->height) : 0;
}

std::uint16_t VideoPlayer::audioTrackCount() const {
    return m_prepared && m_info ? static_cast<std::uint16_t>(m_info->AudioTrackCount()) : 0;
}

void VideoPlayer::SetTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    // Before preparation the length is unknown, so only the lower bound holds: 5 stays 5 and -2
    // becomes 0.
    double end = m_prepared ? length() : seconds;
    m_time = std::clamp(seconds, 0.0, std::max(0.0, end));
    Queue(Pending::Seek);
}

void VideoPlayer::Queue(Pending kind, std::string message) {
    m_notices.push_back({kind, Time::frameCount(), std::move(message)});
}

void VideoPlayer::Prepare() {
    // m_preparing stays set until the result is raised, so a second call in between neither reads
    // the file again nor queues a second notice.
    if (m_prepared || m_preparing) return;
    m_preparing = true;
    std::string error;
    if (m_source == VideoSource::VideoClip) {
        error = "VideoPlayer has no video clip to play";
    } else if (m_url.empty()) {
        error = "VideoPlayer has no url to play";
    } else {
        std::string path = ResolvePath(m_url);
        auto info = Mp4Info::ReadFile(path, error);
        if (info) {
            m_info = std::move(info);
        } else {
            error = "VideoPlayer cannot play " + m_url + ": " + error;
        }
    }
    if (!m_info)
        Queue(Pending::Failed, error);
    else
        Queue(Pending::Prepared);
}

void VideoPlayer::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled video player");
        return;
    }
    m_paused = false;
    if (!m_prepared) {
        m_playRequested = true;
        Prepare();
        return;
    }
    if (m_playing) return;
    // A video that ran out rests at its length; without this the next Update would end it again at
    // once.
    if (m_time >= length()) m_time = 0.0;
    BeginPlaying(false);
}

void VideoPlayer::BeginPlaying(bool raiseNow) {
    m_playing = true;
    m_playRequested = false;
    m_playFrame = Time::frameCount();
    // Only the Prepared case of Raise asks for an immediate event, as it already runs inside
    // Update. A direct Play queues it for a later frame.
    if (raiseNow)
        Raise({Pending::Started, m_playFrame, {}});
    else
        Queue(Pending::Started);
}

void VideoPlayer::Pause() {
    // Cleared so that a preparation under way finishes without starting playback.
    m_playRequested = false;
    if (!m_prepared && !m_preparing) Prepare(); // a paused player is a prepared one
    m_playing = false;
    m_paused = true;
}

void VideoPlayer::Stop() {
    m_playing = false;
    m_paused = false;
    m_playRequested = false;
    m_prepared = false;
    m_preparing = false;
    m_info.reset();
    m_time = 0.0;
    // A result still waiting for the old url would otherwise mark the player prepared with no
    // header behind it.
    m_notices.clear();
}

void VideoPlayer::Raise(const Notice& n) {
    auto* self = this;
    switch (n.kind) {
        case Pending::Prepared:
            m_preparing = false;
            m_prepared = true;
            Runtime::Guard("VideoPlayer.prepareCompleted", [&] { prepareCompleted.Invoke(self); });
            // Tested after the handlers, which may have called Stop or Pause and so withdrawn the
            // request. A handler that called Play has already begun playback and cleared it, so
            // started is not raised twice.
            if (m_playRequested && !IsDestroyRequested()) BeginPlaying(true);
            break;
        case Pending::Failed:
            m_preparing = false;
            m_playRequested = false;
            m_info.reset();
            Log::Warning(n.message);
            Runtime::Guard("VideoPlayer.errorReceived", [&] { errorReceived.Invoke(self, n.message); });
            break;
        case Pending::Started:
            Runtime::Guard("VideoPlayer.started", [&] { started.Invoke(self); });
            break;
        case Pending::LoopPoint:
            Runtime::Guard("VideoPlayer.loopPointReached", [&] { loopPointReached.Invoke(self); });
            break;
        case Pending::Seek:
            Runtime::Guard("VideoPlayer.seekCompleted", [&] { seekCompleted.Invoke(self); });
            break;
    }
}

void VideoPlayer::Update() {
    const int frame = Time::frameCount();
    // Notices of earlier frames, in order; a handler may queue more (for a later frame) or stop the player.
    while (true) {
        // The search starts afresh each round because handlers can grow or clear m_notices, which
        // invalidates iterators. For the same reason the notice is moved out and erased before it
        // is raised.
        auto it = std::find_if(m_notices.begin(), m_notices.end(), [frame](const Notice& n) { return n.frame < frame; });
        if (it == m_notices.end()) break;
        Notice n = std::move(*it);
        m_notices.erase(it);
        Raise(n);
        if (IsDestroyRequested()) return;
    }

    // The delta of the starting frame covers time before playback, so a start in frame 10 first
    // moves the clock in frame 11.
    if (!m_playing || m_playFrame == frame) return;
    // DSPTime takes the unscaled branch together with UnscaledGameTime.
    double dt = m_timeUpdateMode == VideoTimeUpdateMode::GameTime ? Time::deltaTime() : Time::unscaledDeltaTime();
    m_time += dt * m_playbackSpeed;
    double end = length();
    if (m_time >= end) {
        if (m_isLooping && end > 0.0) {
            // The overshoot is kept: 9.9 s plus 0.3 s in a 10 s video gives 0.2 s. A zero length
            // takes the other branch, since fmod by zero is NaN.
            m_time = std::fmod(m_time, end);
        } else {
            m_time = end;
            m_playing = false;
        }
        // Raised last, so a handler sees the settled time and may call Play to start over.
        Raise({Pending::LoopPoint, frame, {}});
    }
}

void VideoPlayer::OnEnable() {
    // An empty url or a clip source is passed over quietly here, where Play would queue a failure.
    if (m_playOnAwake && (m_source == VideoSource::Url ? !m_url.empty() : false)) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

} // namespace engine

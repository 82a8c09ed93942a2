#pragma once
// What a video player needs from an MP4 (ISO base media) file's header: the movie's length and its tracks.
//
// Only box headers and the movie box are read: ftyp must come first (or the file must at least hold a moov),
// moov/mvhd gives the duration and time scale (versions 0 and 1), each moov/trak gives its handler
// (video, sound, ...), tkhd its size, mdhd its own duration and stts its sample (frame) count.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Mp4Track {
    std::string handler;             // "vide", "soun", ...
    std::uint32_t trackId = 0;
    double width = 0, height = 0;    // from tkhd, in pixels
    std::uint32_t timescale = 0;     // from mdhd
    std::uint64_t duration = 0;      // from mdhd, in timescale units
    std::uint64_t sampleCount = 0;   // from stts
    bool IsVideo() const { return handler == "vide"; }
    bool IsAudio() const { return handler == "soun"; }
};

struct Mp4Info {
    std::uint32_t timescale = 0; // from mvhd
    std::uint64_t duration = 0;  // from mvhd, in timescale units
    std::vector<Mp4Track> tracks;

    double LengthSeconds() const { return timescale ? static_cast<double>(duration) / timescale : 0.0; }
    std::int64_t LengthMilliseconds() const {
        return timescale ? static_cast<std::int64_t>(duration * 1000 / timescale) : 0;
    }
    const Mp4Track* FirstVideoTrack() const;
    int AudioTrackCount() const;
    // Frames per second of the first video track: its sample count over its own duration; 0 without one.
    double FrameRate() const;

    // Reads the header of a file; nullopt with a reason in error when it is missing, unreadable,
    // truncated or not an MP4 file.
    static std::optional<Mp4Info> ReadFile(const std::filesystem::path& path, std::string& error);
    // The same over bytes already in memory.
    static std::optional<Mp4Info> Parse(std::string_view bytes, std::string& error);
};

} // namespace engine

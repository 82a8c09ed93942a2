#pragma once
// Scratch folders, fixture paths and hand-built MP4 headers for the audio and video tests.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "tests/support/TestFiles.h"

namespace media_test {

// Temp folders and fixture files come from the shared test helpers.
class TempFolder : public test_support::TempFolder {
public:
    TempFolder() : test_support::TempFolder("media") {}
};

inline std::filesystem::path FixturePath(const std::string& name) { return test_support::FixturePath("media", name); }
using test_support::WriteFile;

// ---- MP4 boxes, big-endian as the format wants ----

inline std::string U32(std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
inline std::string U64(std::uint64_t v) { return U32(static_cast<std::uint32_t>(v >> 32)) + U32(static_cast<std::uint32_t>(v)); }
inline std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

inline std::string Box(const std::string& type, const std::string& payload) {
    return U32(static_cast<std::uint32_t>(payload.size() + 8)) + type + payload;
}
// The 64-bit size form.
inline std::string LargeBox(const std::string& type, const std::string& payload) {
    return U32(1) + type + U64(payload.size() + 16) + payload;
}

inline std::string Ftyp() { return Box("ftyp", "isom" + U32(512) + "isomiso2mp41"); }

inline std::string Mvhd(int version, std::uint32_t timescale, std::uint64_t duration) {
    std::string p = std::string{static_cast<char>(version)} + Zeros(3);
    if (version == 1)
        p += U64(0) + U64(0) + U32(timescale) + U64(duration);
    else
        p += U32(0) + U32(0) + U32(timescale) + U32(static_cast<std::uint32_t>(duration));
    p += U32(0x00010000) + std::string{1, 0} + Zeros(10) + Zeros(36) + Zeros(24) + U32(2); // rate .. next id
    return Box("mvhd", p);
}

inline std::string Tkhd(int version, std::uint32_t trackId, std::uint32_t width, std::uint32_t height) {
    std::string p = std::string{static_cast<char>(version)} + Zeros(2) + std::string{3};
    if (version == 1)
        p += U64(0) + U64(0) + U32(trackId) + U32(0) + U64(0);
    else
        p += U32(0) + U32(0) + U32(trackId) + U32(0) + U32(0);
    p += Zeros(8) + Zeros(8) + Zeros(36) + U32(width << 16) + U32(height << 16);
    return Box("tkhd", p);
}

inline std::string Mdhd(std::uint32_t timescale, std::uint64_t duration) {
    return Box("mdhd", Zeros(4) + U32(0) + U32(0) + U32(timescale) + U32(static_cast<std::uint32_t>(duration)) + U32(0));
}

inline std::string Hdlr(const std::string& handler) { return Box("hdlr", Zeros(4) + U32(0) + handler + Zeros(12) + "x" + Zeros(1)); }

inline std::string Stts(std::uint32_t samples, std::uint32_t delta) {
    return Box("stts", Zeros(4) + U32(1) + U32(samples) + U32(delta));
}

// A track whose media lasts `seconds` at `rate` samples per second.
inline std::string Trak(const std::string& handler, std::uint32_t id, std::uint32_t w, std::uint32_t h, double seconds,
                        std::uint32_t rate, int tkhdVersion = 0) {
    std::uint32_t timescale = rate * 100;
    auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::string stbl = Box("stbl", Stts(samples, 100));
    std::string minf = Box("minf", stbl);
    std::string mdia = Box("mdia", Mdhd(timescale, static_cast<std::uint64_t>(seconds * timescale)) + Hdlr(handler) + minf);
    return Box("trak", Tkhd(tkhdVersion, id, w, h) + mdia);
}

// A file of ftyp, an mdat of filler and a moov with the header and the tracks given.
inline std::string Mp4(int mvhdVersion, std::uint32_t timescale, std::uint64_t duration, const std::string& tracks = {}) {
    return Ftyp() + Box("mdat", Zeros(64)) + Box("moov", Mvhd(mvhdVersion, timescale, duration) + tracks);
}

} // namespace media_test

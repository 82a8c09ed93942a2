/*
 * Reads the time scale, duration and track list of an MP4 file from its nested boxes, without
 * touching the media data. Parse and ReadFile wrap their input in a Source, and Parser::Run walks
 * the top-level boxes to moov, then goes down through trak and mdia to the sample time table.
 * ReadBox checks that each box lies inside its container, and every step relies on that. A failure
 * writes the reason to error and returns false up the chain, ending as an empty optional.
 */
#include "engine/video/Mp4Info.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

// The file's bytes go through this so that a large file is read only where the boxes are, not whole.
class Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t Size() const = 0;
    // False when fewer than n bytes exist at offset or the read fails.
    virtual bool Read(std::uint64_t offset, void* out, std::size_t n) = 0;
};

class MemorySource : public Source {
public:
    // The view does not own its bytes, so the caller's buffer must outlive the source.
    explicit MemorySource(std::string_view bytes) : m_bytes(bytes) {}
    std::uint64_t Size() const override { return m_bytes.size(); }
    bool Read(std::uint64_t offset, void* out, std::size_t n) override {
        // The first test keeps the subtraction from wrapping, and comparing with the remainder
        // avoids an overflow in offset + n. With 100 bytes, reading 8 at offset 96 fails because 8
        // is more than 4.
        if (offset > m_bytes.size() || n > m_bytes.size() - offset) return false;
        std::copy_n(m_bytes.data() + offset, n, static_cast<char*>(out));
        return true;
    }

private:
    std::string_view m_bytes;
};

class FileSource : public Source {
public:
    FileSource(std::ifstream& in, std::uint64_t size) : m_in(in), m_size(size) {}
    std::uint64_t Size() const override { return m_size; }
    bool Read(std::uint64_t offset, void* out, std::size_t n) override {
        if (offset > m_size || n > m_size - offset) return false;
        // A short read leaves the end and fail flags set, and with them the next seek and read
        // would fail too.
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(offset));
        m_in.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
        return static_cast<std::size_t>(m_in.gcount()) == n;
    }

private:
    std::ifstream& m_in;
    std::uint64_t m_size;
};

std::uint32_t Be32(const unsigned char* p) {
    // MP4 numbers are big-endian. The bytes are widened before shifting, as a high first byte
    // would overflow a signed int. The bytes 0, 0, 3, 232 give 1000.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint64_t Be64(const unsigned char* p) { return (std::uint64_t(Be32(p)) << 32) | Be32(p + 4); }

// Offsets count from the start of the source, not of the parent box; end is one past the last
// byte.
struct Box {
    std::string type;
    std::uint64_t start = 0;   // of the header
    std::uint64_t payload = 0; // where the contents begin
    std::uint64_t end = 0;
};

// Results build up in m_info during Run, so each parser serves one run.
class Parser {
public:
    explicit Parser(Source& src) : m_src(src) {}

    std::optional<Mp4Info> Run(std::string& error) {
        std::uint64_t size = m_src.Size();
        if (size < 8) return Fail(error, "the file is too short to be an MP4 file");
        unsigned char head[8];
        if (!m_src.Read(0, head, 8)) return Fail(error, "the file cannot be read");
        std::string firstType(reinterpret_cast<const char*>(head + 4), 4);
        if (firstType != "ftyp" && firstType != "moov" && firstType != "free" && firstType != "skip" &&
            firstType != "mdat" && firstType != "wide")
            return Fail(error, "not an MP4 file (it does not start with an ftyp box)");
        bool sawMoov = false;
        // Jumping to box.end skips the contents, so a large mdat ahead of moov costs one header
        // read. The walk stops at moov, and whatever follows it is not checked.
        for (std::uint64_t at = 0; at < size;) {
            Box box;
            if (!ReadBox(at, size, box, error)) return std::nullopt;
            if (box.type == "moov") {
                if (!Movie(box, error)) return std::nullopt;
                sawMoov = true;
                break;
            }
            at = box.end;
        }
        if (!sawMoov) return Fail(error, "not a playable MP4 file (no moov box)");
        // Tested after the walk because mvhd may stand anywhere among the children of moov.
        if (!m_haveHeader) return Fail(error, "the MP4 movie box has no mvhd header");
        if (m_info.timescale == 0) return Fail(error, "the MP4 movie header has a time scale of 0");
        return m_info;
    }

private:
    static std::optional<Mp4Info> Fail(std::string& error, std::string why) {
        error = std::move(why);
        return std::nullopt;
    }

    // Needs at <= limit, as the remaining length is an unsigned subtraction. On success box.end is
    // at least 8 past at, which is what makes the callers' loops advance.
    bool ReadBox(std::uint64_t at, std::uint64_t limit, Box& box, std::string& error) {
        unsigned char h[16];
        if (limit - at < 8 || !m_src.Read(at, h, 8)) {
            error = "the MP4 file is truncated (a box header is cut off)";
            return false;
        }
        std::uint64_t size = Be32(h);
        box.type.assign(reinterpret_cast<const char*>(h + 4), 4);
        box.start = at;
        box.payload = at + 8;
        // A size of 1 means the real size follows as 64 bits, so the header takes 16 bytes instead
        // of 8.
        if (size == 1) {
            if (limit - at < 16 || !m_src.Read(at + 8, h + 8, 8)) {
                error = "the MP4 file is truncated (a large box header is cut off)";
                return false;
            }
            size = Be64(h + 8);
            box.payload = at + 16;
        } else if (size == 0) {
            size = limit - at; // runs to the end of its container
        }
        // A size of 4, say, could not even hold the 8-byte header, and accepting it would put end
        // before payload.
        if (size < box.payload - at) {
            error = "the MP4 file is damaged (box '" + box.type + "' is smaller than its header)";
            return false;
        }
        // Compared with the space left, since at + size could wrap around for a huge 64-bit size.
        if (size > limit - at) {
            error = "the MP4 file is truncated (box '" + box.type + "' runs past the end)";
            return false;
        }
        box.end = at + size;
        return true;
    }

    // Runs the callback on each direct child in file order and stops at the first false, with
    // error already set by whoever failed. A parent without contents succeeds.
    template <class F>
    bool Children(const Box& parent, std::string& error, F&& each) {
        for (std::uint64_t at = parent.payload; at < parent.end;) {
            Box child;
            if (!ReadBox(at, parent.end, child, error)) return false;
            if (!each(child)) return false;
            at = child.end;
        }
        return true;
    }

    bool ReadPayload(const Box& box, std::size_t n, unsigned char* out, std::string& error) {
        // The length is checked against the box first, so a short box cannot take bytes from its
        // neighbour.
        if (box.end - box.payload < n || !m_src.Read(box.payload, out, n)) {
            error = "the MP4 file is damaged (box '" + box.type + "' is too short)";
            return false;
        }
        return true;
    }

    bool Movie(const Box& moov, std::string& error) {
        return Children(moov, error, [&](const Box& b) {
            if (b.type == "mvhd") return MovieHeader(b, error);
            if (b.type == "trak") {
                Mp4Track track;
                // The track is filled in a local and appended once it has parsed completely. Other
                // kinds of box are passed over by returning true.
                if (!Track(b, track, error)) return false;
                m_info.tracks.push_back(std::move(track));
            }
            return true;
        });
    }

    bool MovieHeader(const Box& b, std::string& error) {
        unsigned char p[32];
        // The first byte is the version, which decides how long the rest is, so it is read before
        // the full header.
        if (!ReadPayload(b, 4, p, error)) return false;
        int version = p[0];
        if (version == 1) {
            if (!ReadPayload(b, 32, p, error)) return false;
            // Version 1 has two 64-bit times after the 4 bytes of version and flags, so the time
            // scale sits at 4 + 8 + 8 = 20. In version 0 the times are 32-bit, giving 4 + 4 + 4 =
            // 12.
            m_info.timescale = Be32(p + 20);
            m_info.duration = Be64(p + 24);
        } else if (version == 0) {
            if (!ReadPayload(b, 20, p, error)) return false;
            m_info.timescale = Be32(p + 12);
            m_info.duration = Be32(p + 16);
        } else {
            error = "the MP4 movie header has an unknown version " + std::to_string(version);
            return false;
        }
        m_haveHeader = true;
        return true;
    }

    bool Track(const Box& trak, Mp4Track& track, std::string& error) {
        return Children(trak, error, [&](const Box& b) {
            if (b.type == "tkhd") return TrackHeader(b, track, error);
            if (b.type == "mdia") return Media(b, track, error);
            return true;
        });
    }

    bool TrackHeader(const Box& b, Mp4Track& track, std::string& error) {
        unsigned char p[96]; // the widest header: version 1, up to the height
        if (!ReadPayload(b, 4, p, error)) return false;
        int version = p[0];
        // After the times, id and duration: 8 reserved, layer, group, volume, 2 reserved, a 36-byte matrix.
        std::size_t idAt = version == 1 ? 20 : 12;
        // Version 1: the id at 20, 4 bytes of id, 4 reserved and an 8-byte duration lead to 36,
        // and the 52 bytes after that to 88. Version 0 reaches 24 the same way, then 76.
        std::size_t sizeAt = version == 1 ? 88 : 76;
        if (version > 1) return true; // an unknown track header version hides only the picture size
        // Width and height add 8 bytes, so version 1 reads 96 and fills the buffer exactly.
        if (!ReadPayload(b, sizeAt + 8, p, error)) return false;
        track.trackId = Be32(p + idAt);
        // The sizes are 16.16 fixed point: a stored 125829120 is 1920 pixels.
        track.width = Be32(p + sizeAt) / 65536.0;
        track.height = Be32(p + sizeAt + 4) / 65536.0;
        return true;
    }

    bool Media(const Box& mdia, Mp4Track& track, std::string& error) {
        return Children(mdia, error, [&](const Box& b) {
            if (b.type == "mdhd") return MediaHeader(b, track, error);
            if (b.type == "hdlr") {
                unsigned char p[12];
                if (!ReadPayload(b, 12, p, error)) return false;
                // The four-character handler code follows 4 bytes of version and flags and 4 more
                // bytes; video tracks carry "vide".
                track.handler.assign(reinterpret_cast<const char*>(p + 8), 4);
                return true;
            }
            // The sample time table lies two levels further down, in stbl inside minf; siblings on
            // the way are skipped.
            if (b.type == "minf") {
                return Children(b, error, [&](const Box& s) {
                    if (s.type != "stbl") return true;
                    return Children(s, error, [&](const Box& t) {
                        if (t.type != "stts") return true;
                        return SampleTimes(t, track, error);
                    });
                });
            }
            return true;
        });
    }

    // Uses the same offsets as the movie header. An unknown version does not fail the file here;
    // it leaves the track's time scale and duration as they were.
    bool MediaHeader(const Box& b, Mp4Track& track, std::string& error) {
        unsigned char p[32];
        if (!ReadPayload(b, 4, p, error)) return false;
        if (p[0] == 1) {
            if (!ReadPayload(b, 32, p, error)) return false;
            track.timescale = Be32(p + 20);
            track.duration = Be64(p + 24);
        } else if (p[0] == 0) {
            if (!ReadPayload(b, 20, p, error)) return false;
            track.timescale = Be32(p + 12);
            track.duration = Be32(p + 16);
        }
        return true;
    }

    bool SampleTimes(const Box& b, Mp4Track& track, std::string& error) {
        unsigned char p[8];
        if (!ReadPayload(b, 8, p, error)) return false;
        std::uint32_t entries = Be32(p + 4);
        // Widened to 64 bits because entries * 8 can overflow 32. Subtracting 8 cannot wrap, as
        // ReadPayload has found those bytes. A 24-byte payload has room for 2 entries.
        if (static_cast<std::uint64_t>(entries) * 8 > b.end - b.payload - 8) {
            error = "the MP4 file is damaged (its sample time table is cut off)";
            return false;
        }
        std::uint64_t count = 0;
        for (std::uint32_t i = 0; i < entries; ++i) {
            unsigned char e[8];
            if (!m_src.Read(b.payload + 8 + std::uint64_t(i) * 8, e, 8)) {
                error = "the MP4 file is truncated (its sample time table is cut off)";
                return false;
            }
            // Each entry is a number of samples and their shared duration; the count alone is
            // summed. Entries (100, 512) and (1, 256) give 101 samples.
            count += Be32(e);
        }
        track.sampleCount = count;
        return true;
    }

    Source& m_src;
    Mp4Info m_info;
    bool m_haveHeader = false;
};

} // namespace

// The pointer refers into tracks, so it is valid while this object lives and that vector is
// unchanged. Null when there is no video track.
const Mp4Track* Mp4Info::FirstVideoTrack() const {
    for (auto& t : tracks)
        if (t.IsVideo()) return &t;
    return nullptr;
}

int Mp4Info::AudioTrackCount() const {
    int n = 0;
    for (auto& t : tracks)
        if (t.IsAudio()) ++n;
    return n;
}

// An average over the whole track: 300 samples at time scale 30000 and duration 300300 give about
// 29.97. Returns 0 when there is no video track or a zero would make the result meaningless.
double Mp4Info::FrameRate() const {
    const Mp4Track* v = FirstVideoTrack();
    if (!v || v->timescale == 0 || v->duration == 0) return 0.0;
    // Converting first makes the multiplication floating point, so large counts cannot overflow an
    // integer.
    return static_cast<double>(v->sampleCount) * v->timescale / static_cast<double>(v->duration);
}

std::optional<Mp4Info> Mp4Info::Parse(std::string_view bytes, std::string& error) {
    MemorySource src(bytes);
    return Parser(src).Run(error);
}

std::optional<Mp4Info> Mp4Info::ReadFile(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    // The error_code overloads report problems without throwing. A directory fails this test as
    // well.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "the file does not exist";
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    // file_size returns a huge value on failure, so ec has to be checked before size is used as a
    // limit.
    if (ec || !in) {
        error = "the file cannot be read";
        return std::nullopt;
    }
    FileSource src(in, size);
    return Parser(src).Run(error);
}

} // namespace engine

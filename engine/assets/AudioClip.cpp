/*
 * Reads audio files into clips. Load picks a parser by the first four bytes: WAV yields format,
 * length and, for the sample types it can decode, interleaved floats, while Ogg Vorbis yields only
 * channels, rate and length. A clip without sample data is therefore normal, and GetData and
 * SetData answer false for it. Lengths and offsets count samples per channel, so positions in
 * m_data are those numbers times the channel count.
 */
#include "engine/assets/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/runtime/Log.h"

namespace engine {
namespace {

// Builds the little-endian value byte by byte, whatever the host's byte order: 44 AC 00 00 in hex
// gives 0xAC44, or 44100. The caller must make sure that four bytes exist at this position.
uint32_t U32(std::string_view b, std::size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

constexpr uint16_t WAVE_PCM = 1;
constexpr uint16_t WAVE_FLOAT = 3;
constexpr uint16_t WAVE_EXTENSIBLE = 0xFFFE;
constexpr int MAX_CHANNELS = 64;

std::shared_ptr<AudioClip> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return nullptr;
}

// Expects a pair that FromWav found decodable: float with 32 or 64 bits, PCM with 8, 16, 24 or 32.
// Anything else would fall into a wrong branch, since the last case of each group is not tested.
float DecodeSample(const char* p, uint16_t format, int bits) {
    if (format == WAVE_FLOAT) {
        if (bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        uint64_t raw = 0;
        for (int i = 0; i < 8; ++i) raw |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
        double d;
        std::memcpy(&d, &raw, 8);
        return static_cast<float>(d);
    }
    switch (bits) {
    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1.0 and 255 becomes about
    // 0.992. The wider PCM sizes are signed.
    case 8: return (static_cast<uint8_t>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<int16_t>(U16(std::string_view(p, 2), 0)) / 32768.0f;
    case 24: {
        // The three bytes go into the top of the word, so the sample's sign bit becomes the
        // word's. Shifting right by 8 then keeps the sign: FF FF FF turns into 0xFFFFFF00 and then
        // -1.
        int32_t v = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(p[0])) << 8 |
                                         static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 16 |
                                         static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 24);
        return static_cast<float>(v >> 8) / 8388608.0f;
    }
    default: return static_cast<int32_t>(U32(std::string_view(p, 4), 0)) / 2147483648.0f;
    }
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>(name);
    // Bad arguments still give a clip, not null, but one without data that refuses GetData and
    // SetData.
    if (lengthSamples > 0 && channels > 0 && channels <= MAX_CHANNELS && frequency > 0) {
        clip->m_samples = lengthSamples;
        clip->m_channels = channels;
        clip->m_frequency = frequency;
        // Widened before multiplying, as 100,000,000 samples in 64 channels would overflow an int.
        clip->m_data.assign(static_cast<std::size_t>(lengthSamples) * channels, 0.0f);
    }
    return clip;
}

bool AudioClip::GetData(std::vector<float>& data, int offsetSamples) const {
    // An offset equal to the length is accepted and copies nothing.
    if (m_data.empty() || offsetSamples < 0 || offsetSamples > m_samples) return false;
    std::size_t start = static_cast<std::size_t>(offsetSamples) * m_channels;
    // The caller's vector sets how much is read; it is never resized, and elements past the clip's
    // end keep their old values. In a stereo clip, offset 100 starts at element 200.
    std::size_t count = std::min(data.size(), m_data.size() - start);
    std::copy_n(m_data.begin() + static_cast<std::ptrdiff_t>(start), count, data.begin());
    return true;
}

bool AudioClip::SetData(const std::vector<float>& data, int offsetSamples) {
    if (m_data.empty() || offsetSamples < 0 || offsetSamples > m_samples) return false;
    std::size_t start = static_cast<std::size_t>(offsetSamples) * m_channels;
    // Data that would run past the end is cut off; the clip does not grow.
    std::size_t count = std::min(data.size(), m_data.size() - start);
    std::copy_n(data.begin(), count, m_data.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& name, std::string_view bytes, std::string* error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return Fail(error, "not a RIFF/WAVE file");
    bool haveFormat = false;
    uint16_t format = 0;
    int channels = 0, bits = 0;
    uint32_t rate = 0, blockAlign = 0;
    std::string_view data;
    bool haveData = false;
    // 64 bits wide, so adding a 32-bit chunk size cannot wrap round and send the walk backwards.
    uint64_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string_view id = bytes.substr(at, 4);
        uint64_t size = U32(bytes, at + 4);
        uint64_t bodyAt = at + 8;
        uint64_t available = std::min<uint64_t>(size, bytes.size() - bodyAt); // a cut file keeps what it has
        if (id == "fmt ") {
            if (available < 16) return Fail(error, "format chunk too short");
            format = U16(bytes, bodyAt);
            channels = U16(bytes, bodyAt + 2);
            rate = U32(bytes, bodyAt + 4);
            blockAlign = U16(bytes, bodyAt + 12);
            bits = U16(bytes, bodyAt + 14);
            // The extensible format keeps its real format code in the first two bytes of the
            // sub-format field, 24 bytes into the chunk.
            if (format == WAVE_EXTENSIBLE && available >= 26) format = U16(bytes, bodyAt + 24);
            haveFormat = true;
        } else if (id == "data" && !haveData) {
            // Only the first data chunk counts. Decoding waits until the walk is over, so the
            // format chunk may come after it.
            data = bytes.substr(bodyAt, available);
            haveData = true;
        }
        // Chunks are padded to an even length that the size leaves out: a 5-byte body moves on by
        // 6. An oversized chunk puts the position past the end and stops the loop.
        at = bodyAt + size + (size & 1);
    }
    if (!haveFormat) return Fail(error, "no format chunk");
    if (!haveData) return Fail(error, "no data chunk");
    if (channels <= 0 || channels > MAX_CHANNELS) return Fail(error, "bad channel count");
    if (rate == 0 || rate > 1'000'000) return Fail(error, "bad sample rate");
    if (blockAlign == 0) return Fail(error, "bad block size");

    auto clip = std::make_shared<AudioClip>(name);
    clip->m_channels = channels;
    clip->m_frequency = static_cast<int>(rate);
    // Whole frames only: 10 bytes with a block size of 4 give 2 frames, and the rest is dropped.
    uint64_t frames = data.size() / blockAlign;
    clip->m_samples = static_cast<int>(std::min<uint64_t>(frames, std::numeric_limits<int>::max()));

    bool decodable = (format == WAVE_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                     (format == WAVE_FLOAT && (bits == 32 || bits == 64));
    // Requires tightly packed samples, such as 4 bytes per frame for 16-bit stereo. Otherwise the
    // clip keeps its length and format but gets no sample data.
    if (decodable && blockAlign == static_cast<uint32_t>(channels * bits / 8)) {
        int step = bits / 8;
        clip->m_data.resize(static_cast<std::size_t>(clip->m_samples) * channels);
        const char* p = data.data();
        // Stays inside the data, because frames times block size never exceeds its length.
        for (std::size_t i = 0; i < clip->m_data.size(); ++i, p += step) clip->m_data[i] = DecodeSample(p, format, bits);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromOggVorbis(const std::string& name, std::string_view bytes,
                                                    std::string* error) {
    // First page: 27-byte header, segment table, then the identification packet.
    if (bytes.size() < 28 || bytes.substr(0, 4) != "OggS") return Fail(error, "not an Ogg file");
    std::size_t segments = static_cast<uint8_t>(bytes[26]);
    // Byte 26 holds the number of segment table entries, one byte each, so the packet starts right
    // after them.
    std::size_t packet = 27 + segments;
    // 16 bytes cover all that is read here: 7 of signature, 4 of version, the channel count at 11
    // and the rate at 12 to 15.
    if (packet + 16 > bytes.size() || bytes.substr(packet, 7) != "\x01vorbis") return Fail(error, "not Ogg Vorbis");
    int channels = static_cast<uint8_t>(bytes[packet + 11]);
    uint32_t rate = U32(bytes, packet + 12);
    if (channels <= 0 || rate == 0 || rate > 1'000'000) return Fail(error, "bad Vorbis header");
    // The last page's granule position is the stream's length in samples.
    int64_t granule = 0;
    // Searches backwards from the last place where a whole 27-byte page header fits, which keeps
    // the granule reads in range. The first page begins at 0, so a match is certain.
    for (std::size_t at = bytes.size() >= 27 ? bytes.size() - 27 : 0;; --at) {
        if (bytes.substr(at, 4) == "OggS") {
            uint64_t g = static_cast<uint64_t>(U32(bytes, at + 6)) | static_cast<uint64_t>(U32(bytes, at + 10)) << 32;
            granule = static_cast<int64_t>(g);
            break;
        }
        if (at == 0) break;
    }
    auto clip = std::make_shared<AudioClip>(name);
    clip->m_channels = channels;
    clip->m_frequency = static_cast<int>(rate);
    // A granule of -1 marks a page on which no packet ends; it and 0 give length 0. At 44100 Hz,
    // 441000 means ten seconds.
    clip->m_samples = granule > 0 ? static_cast<int>(std::min<int64_t>(granule, std::numeric_limits<int>::max())) : 0;
    return clip;
}

std::shared_ptr<Object> AudioClip::Load(const std::string& name, std::string_view bytes,
                                        const AssetLoadContext& context) {
    std::string error;
    std::shared_ptr<AudioClip> clip;
    if (bytes.substr(0, 4) == "RIFF") {
        clip = FromWav(name, bytes, &error);
    } else if (bytes.substr(0, 4) == "OggS") {
        clip = FromOggVorbis(name, bytes, &error);
    } else {
        Log::Warning("Audio clip " + context.path + ": format not read, length taken as 0");
        // An unknown format counts as loaded: the caller gets an empty clip, not null, so the
        // asset still exists. The file table also lists ".mp3" as AudioClip, and there is no
        // parser for it here.
        return std::make_shared<AudioClip>(name);
    }
    if (!clip) Log::Error("Audio clip " + context.path + " is unreadable: " + error);
    return clip;
}

} // namespace engine

#pragma once
// A sound: its length, channels and rate come from the file's header. PCM and float WAV keep their samples
// (readable with GetData); for Ogg Vorbis only the header facts are read; other formats load with length 0.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Object.h"

namespace engine {

class AudioClip : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<AudioClip>& c);

    static constexpr const char* KIND = "AudioClip";

    AudioClip() = default;
    explicit AudioClip(std::string assetName) : Object(std::move(assetName)) {}

    float length() const { return m_frequency > 0 ? static_cast<float>(m_samples) / m_frequency : 0.0f; }
    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }
    int samples() const { return m_samples; } // per channel
    bool hasSampleData() const { return !m_data.empty(); }

    // A silent clip of the given shape; a non-positive length, channel count or rate gives an empty clip.
    static std::shared_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels, int frequency);

    // Interleaved samples from offsetSamples (per channel) on; false when the clip holds no sample data.
    bool GetData(std::vector<float>& data, int offsetSamples) const;
    bool SetData(const std::vector<float>& data, int offsetSamples);

    // Parses RIFF/WAVE; error gets the reason for a malformed header.
    static std::shared_ptr<AudioClip> FromWav(const std::string& name, std::string_view bytes,
                                              std::string* error = nullptr);
    static std::shared_ptr<AudioClip> FromOggVorbis(const std::string& name, std::string_view bytes,
                                                    std::string* error = nullptr);
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);

private:
    int m_channels = 0;
    int m_frequency = 0;
    int m_samples = 0;
    std::vector<float> m_data; // interleaved
};

} // namespace engine

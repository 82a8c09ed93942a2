#pragma once
// Shared by the asset tests: temp folders, captured log lines, small pictures and sounds made in code.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/LogCapture.h"

namespace assets_test {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("engine-assets-" + tag + "-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A picture whose every pixel differs, so that flips and shifts show.
inline std::shared_ptr<engine::Texture2D> MakeGradient(int w, int h) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, engine::Color32(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 40),
                                             static_cast<uint8_t>(255 - x - y), static_cast<uint8_t>(100 + x + 10 * y)));
    return t;
}

inline std::string PngBytes(int w, int h) { return MakeGradient(w, h)->EncodeToPNG(); }

inline void PutLE(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A RIFF/WAVE file; extraChunk goes between "fmt " and "data".
inline std::string WavBytes(int channels, int rate, int bits, const std::string& pcm, uint16_t format = 1,
                            const std::string& extraChunk = "") {
    std::string fmt;
    PutLE(fmt, format, 2);
    PutLE(fmt, static_cast<uint32_t>(channels), 2);
    PutLE(fmt, static_cast<uint32_t>(rate), 4);
    PutLE(fmt, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    PutLE(fmt, static_cast<uint32_t>(channels * bits / 8), 2);
    PutLE(fmt, static_cast<uint32_t>(bits), 2);
    std::string body = "WAVE";
    body += "fmt ";
    PutLE(body, static_cast<uint32_t>(fmt.size()), 4);
    body += fmt + extraChunk + "data";
    PutLE(body, static_cast<uint32_t>(pcm.size()), 4);
    body += pcm;
    if (pcm.size() % 2) body.push_back('\0');
    std::string out = "RIFF";
    PutLE(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

// Every test is a run of its own (no bundle loaded, no resource root, an empty cache and queue), with the
// log kept off the console.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsoleEcho(false); }
    void TearDown() override {
        for (const auto& d : m_dirs) {
            std::error_code ec;
            std::filesystem::remove_all(d, ec);
        }
    }
    std::filesystem::path TempDir(const std::string& tag) {
        m_dirs.push_back(MakeTempDir(tag));
        return m_dirs.back();
    }

    engine::Runtime runtime;

private:
    std::vector<std::filesystem::path> m_dirs;
};

} // namespace assets_test

/*
 * Fills a record of the machine from uname, sysconf, /sys and /proc, and adds fixed values
 * describing the software renderer. Of() builds it through FromMachine() once per run state and
 * then hands out the same mutable record, so changed fields stay changed for that run. Sources
 * that cannot be read lead to fallbacks rather than errors.
 */
#include "engine/render/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "engine/assets/Texture2D.h"
#include "engine/render/PixelBuffer.h"
#include "engine/runtime/RunState.h"

namespace engine {

namespace {

struct SystemInfoState {
    std::optional<SystemInfo> info;
};

// Gives an empty string when the file cannot be opened, which FromMachine takes as the cue to use
// its fallback.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The "model name" of the first processor in /proc/cpuinfo.
std::string ProcessorName() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) != 0) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) break;
        std::size_t start = line.find_first_not_of(' ', colon + 1);
        // A name of nothing but spaces, like a missing entry, comes back empty, and FromMachine
        // then uses the uname machine string.
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

} // namespace

SystemInfo SystemInfo::FromMachine() {
    SystemInfo info;
    utsname names{};
    const bool named = uname(&names) == 0;
    info.deviceModel = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (info.deviceModel.empty()) info.deviceModel = named ? names.machine : "Unknown";
    info.operatingSystem = named ? std::string(names.sysname) + " " + names.release : "Linux";
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // Dividing the pages first keeps the product small: 4194304 pages of 4096 bytes give 4096 *
    // 4096 / 1024 = 16384 megabytes. If either query fails the size stays 0.
    if (pages > 0 && pageSize > 0) info.systemMemorySize = static_cast<int>((pages / 1024) * pageSize / 1024);
    info.processorType = ProcessorName();
    if (info.processorType.empty() && named) info.processorType = names.machine;
    // The software renderer draws in system memory; it holds every pixel layout the texture type knows.
    info.graphicsDeviceName = "Software Rasterizer";
    info.graphicsMemorySize = info.systemMemorySize;
    info.graphicsDeviceType = "Null";
    info.maxTextureSize = PixelBuffer::MAX_SIZE;
    info.graphicsShaderLevel = 20;
    for (TextureFormat f : {TextureFormat::Alpha8, TextureFormat::RGB24, TextureFormat::RGBA32, TextureFormat::ARGB32}) {
        info.supportedTextureFormats.insert(static_cast<int>(f));
        info.lastTextureFormat = std::max(info.lastTextureFormat, static_cast<int>(f));
    }
    return info;
}

SystemInfo& SystemInfo::Of() {
    SystemInfoState& s = RunState<SystemInfoState>();
    if (!s.info) s.info = FromMachine();
    return *s.info;
}

} // namespace engine

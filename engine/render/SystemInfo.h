#pragma once
// What the device says of itself: the machine (model, operating system, memory, processor) and the software
// renderer standing in for the graphics device (name, memory, interface, largest texture, shader level and
// the texture formats it can hold). Read from the machine on first use in a run; tests set any field.
#include <optional>
#include <set>
#include <string>

namespace engine {

class SystemInfo {
public:
    std::string deviceModel;
    std::string operatingSystem;
    int systemMemorySize = 0; // megabytes
    std::string processorType;
    std::string graphicsDeviceName;
    int graphicsMemorySize = 0; // megabytes
    std::string graphicsDeviceType;
    int maxTextureSize = 0;
    int graphicsShaderLevel = 0;
    // Texture-format numbers the renderer can hold.
    std::set<int> supportedTextureFormats;
    // The highest texture-format number the engine knows.
    int lastTextureFormat = 0;

    // The run's record, filled from the machine when first asked; a test may change its fields.
    static SystemInfo& Of();
    // A record read from this machine and the software renderer.
    static SystemInfo FromMachine();

    bool SupportsTextureFormat(int format) const { return supportedTextureFormats.count(format) != 0; }
};

} // namespace engine

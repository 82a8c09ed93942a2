#pragma once
// The application's folders, platform facts and switches, for the runtime that is current.
#include <filesystem>
#include <string>

#include "engine/lua/BindFwd.h"

namespace engine {

enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

enum class SystemLanguage {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6, Czech = 7,
    Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13, French = 14, German = 15,
    Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22,
    Korean = 23, Latvian = 24, Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29,
    Russian = 30, SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
    Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42,
};

// The enumeration name of a language ("English", "ChineseSimplified", ...).
const char* SystemLanguageName(SystemLanguage language);

// What a runtime is started with; the runner fills it from the command line, tests from a temp folder.
struct ApplicationConfig {
    std::filesystem::path persistentDataPath;  // writable, kept between runs
    std::filesystem::path streamingAssetsPath; // the shipped read-only data folder
    std::filesystem::path temporaryCachePath;  // writable, may be wiped by the system
    std::filesystem::path dataPath;            // the application's own folder
    RuntimePlatform platform = RuntimePlatform::Android;
    bool isEditor = false;
    bool isDebugBuild = false;                 // development build: debug-only logs, overlays and switches
    std::string version = "1.0.0";
    std::string identifier = "com.tavro.container";
    std::string productName = "Container";
    std::string companyName = "Tavro";
    SystemLanguage systemLanguage = SystemLanguage::English;
};

class Application {
public:
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
    static std::string temporaryCachePath();
    static std::string dataPath();
    static RuntimePlatform platform();
    static bool isEditor();
    static bool isDebugBuild();
    static bool isMobilePlatform();
    static std::string version();
    static std::string identifier();
    static std::string productName();
    static std::string companyName();
    static SystemLanguage systemLanguage();
    static bool isPlaying();

    // Ends the run after the current frame; components get OnApplicationQuit first.
    static void Quit(int exitCode = 0);
    static bool isQuitting();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool runInBackground();
    static void SetRunInBackground(bool value);

    static void Bind(lua::ClassBuilder<Application>& c);
};

} // namespace engine

#pragma once
#include <filesystem>
#include <string>

struct RunnerOptions {
    std::filesystem::path dataFolder = "sample";
    std::filesystem::path persistentFolder; // default: a folder under the system's temp folder
    std::filesystem::path cacheFolder;
    int frames = 600;           // 10 s of game time at 60 frames per second
    double seconds = -1;        // when set, overrides frames
    float frameTime = 1.0f / 60;
    std::filesystem::path capture;  // when set, the last frame is saved there as PNG
    bool help = false;
};

bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& options, std::string* error);
const char* RunnerUsage();
// Runs the app; answers the process exit code.
int RunApp(const RunnerOptions& options);

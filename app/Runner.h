#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>

struct RunnerOptions {
    // The largest --frames value; --seconds is limited to as much game time.
    static constexpr int MAX_FRAMES = 10000000;

    std::filesystem::path dataFolder = "sample";
    std::filesystem::path persistentFolder; // default: a folder under the system's temp folder
    std::filesystem::path cacheFolder;
    int frames = 600;           // 10 s of game time at 60 frames per second
    double seconds = -1;        // when set, overrides frames
    float frameTime = 1.0f / 60;
    std::filesystem::path capture;  // when set, the last frame is saved there as PNG (relative: to the working folder)
    std::string server;             // the catalogue server (both addresses), also the promotion and tracking server; "" for none
    // Game time runs at most this many times as fast as real time, so that answers of the network, which take
    // real time, come within a few frames as on a device; 0 runs frames as fast as they go.
    double speed = 20;
    bool help = false;
    // A played session: the random generator's seed, the shipped sub-game started alone (without the launch
    // scene and the shell), and the timed touches fed at their game time.
    bool seeded = false;
    int seed = 0;
    std::string game;
    std::filesystem::path input;
};

// Asks a running RunApp to end as the app ends when the system closes it: the app quits at the next frame
// (its components hear the quit and are destroyed, so downloads under way stay resumable) and RunApp
// answers 128 + signal. Safe to call from a signal handler.
void RequestRunnerStop(int signal);

bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& options, std::string* error);
const char* RunnerUsage();
// Runs the app, writing the summary line to out and errors to err; answers the process exit code.
int RunApp(const RunnerOptions& options, std::ostream& out, std::ostream& err);

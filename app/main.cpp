// The runner: starts the engine on a data folder, loads its launch scene and runs frames headless.
#include <csignal>
#include <iostream>
#include <string>

#include "app/Runner.h"

int main(int argc, char** argv) {
    RunnerOptions options;
    std::string error;
    if (!ParseRunnerOptions(argc, argv, options, &error)) {
        std::cerr << "error: " << error << "\n" << RunnerUsage();
        return 2;
    }
    if (options.help) {
        std::cout << RunnerUsage();
        return 0;
    }
    // An interrupt or a plain kill ends the run as the system closing the app would.
    std::signal(SIGINT, RequestRunnerStop);
    std::signal(SIGTERM, RequestRunnerStop);
    return RunApp(options, std::cout, std::cerr);
}

// The runner: starts the engine on a data folder, loads its launch scene and runs frames headless.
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
    return RunApp(options, std::cout, std::cerr);
}

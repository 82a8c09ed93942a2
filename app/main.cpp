// The runner: starts the engine on a data folder, loads its launch scene and runs frames headless.
#include <cstdio>
#include <string>

#include "app/Runner.h"

int main(int argc, char** argv) {
    RunnerOptions options;
    std::string error;
    if (!ParseRunnerOptions(argc, argv, options, &error)) {
        std::fprintf(stderr, "error: %s\n%s", error.c_str(), RunnerUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(RunnerUsage(), stdout);
        return 0;
    }
    return RunApp(options);
}

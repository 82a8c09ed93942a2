// testserver --root FOLDER [--port N]: serves a folder on 127.0.0.1 until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/testserver/lib/TestServer.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: testserver --root FOLDER [--port N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string root;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            long value = std::strtol(argv[++i], &end, 10);
            if (!end || *end || value < 0 || value > 65535) return Usage();
            port = static_cast<int>(value);
        } else {
            return Usage();
        }
    }
    if (root.empty()) return Usage();
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        std::fprintf(stderr, "testserver: %s is not a folder\n", root.c_str());
        return 1;
    }

    // Signals are taken synchronously below, so they must not reach the server's threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    testserver::TestServer server(std::filesystem::absolute(root));
    if (!server.Start(port)) {
        std::fprintf(stderr, "testserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("testserver: serving %s at %s/\n", root.c_str(), server.BaseUrl().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    std::printf("testserver: stopped (%s), %zu requests served\n", strsignal(received), server.RequestCount());
    return 0;
}

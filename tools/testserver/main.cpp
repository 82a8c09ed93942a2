// testserver --root FOLDER [--port N] [--fill URLPATH=FILE]... [--log FILE]: serves a folder on 127.0.0.1
// until interrupted. Each --fill serves FILE (relative to the folder) at URLPATH with "{{SERVER}}" replaced by
// the server's own address; --log writes one line per request received (method, path and query, Range) when
// the server stops.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/testserver/lib/TestServer.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: testserver --root FOLDER [--port N] [--fill URLPATH=FILE]... [--log FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string root;
    int port = 0;
    std::vector<std::pair<std::string, std::string>> filled; // URL path, file
    std::string logFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--fill" && i + 1 < argc) {
            const std::string spec = argv[++i];
            const std::size_t equals = spec.find('=');
            if (equals == std::string::npos) return Usage();
            std::string path = spec.substr(0, equals), file = spec.substr(equals + 1);
            if (path.empty() || path.front() != '/' || file.empty() || file.front() == '/' ||
                file.find("..") != std::string::npos)
                return Usage();
            filled.emplace_back(path, file);
        } else if (arg == "--log" && i + 1 < argc) {
            logFile = argv[++i];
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
    for (const auto& [path, file] : filled) server.AddFilledFile(path, file);
    if (!server.Start(port)) {
        std::fprintf(stderr, "testserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("testserver: serving %s at %s/\n", root.c_str(), server.BaseUrl().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    if (!logFile.empty()) {
        std::ofstream log(logFile, std::ios::binary | std::ios::trunc);
        for (const testserver::RecordedRequest& r : server.Requests()) {
            log << r.method << ' ' << r.path << (r.query.empty() ? "" : "?") << r.query;
            if (r.HasHeader("Range")) log << " Range: " << r.Header("Range");
            log << '\n';
        }
        if (!log) std::fprintf(stderr, "testserver: cannot write the request log %s\n", logFile.c_str());
    }
    std::printf("testserver: stopped (%s), %zu requests served\n", strsignal(received), server.RequestCount());
    return 0;
}

// Downloads a 64 MiB file over loopback from the test server with the platform HTTP client (streamed reads into
// memory), with the engine's web request (the whole body in its download handler) and with the curl command-line
// tool in the same run, then prints how each of ours compares with curl's throughput. The goal is a ratio of at
// least 0.9.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/HttpClientRequest.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/runtime/Log.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

// 67,108,864 bytes; both in-process downloads are compared with this figure to tell a complete
// body from a cut one.
constexpr std::size_t FILE_SIZE = 64u << 20;
constexpr std::size_t READ_SIZE = 1u << 20;

struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<testserver::TestServer> server;
    std::string url;

    // Prepares everything the three contenders share; a failure to make the folder or start the
    // server aborts, since there would be nothing to download.
    Fixture() {
        engine::Log::SetConsoleEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "netbench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        std::vector<char> bytes(FILE_SIZE);
        // A repeatable pattern instead of one constant byte: byte 0 is 0, and byte 1 is 2654435761
        // >> 13 = 324027, cut to 187.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // written out before the server starts.
        std::ofstream(folder / "big.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        server = std::make_unique<testserver::TestServer>(folder);
        if (!server->Start()) std::abort();
        url = server->Url("/big.bin");
    }
    ~Fixture() {
        // The server stops before its folder is deleted, and the error_code form keeps a failed
        // removal from throwing out of the destructor.
        server->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// The first caller builds the fixture, which happens ahead of its timed loop; it then lives until
// the program ends.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Seconds per download of each contender over every repetition, for the summary.
std::vector<double> g_ourSeconds;
std::vector<double> g_curlSeconds;
std::vector<double> g_webSeconds;

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: 1, 2, 3, 4 answers 3. Empty input answers 0, which main treats as not run.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One download with the platform client; answers the bytes received (FILE_SIZE when all went well).
std::size_t DownloadOnce(const std::string& url, std::string& into) {
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::function<void()> readNext;
    };
    // Shared ownership keeps the mutex and the condition alive for callbacks that are still
    // unwinding after the waiting function has returned.
    auto state = std::make_shared<State>();
    into.clear();
    // Clearing readNext matters as much as the flag: that function captures state, which in turn
    // holds the function, and the cycle would keep the response and the state alive after every
    // download.
    auto finish = [state] {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->finished = true;
        state->readNext = nullptr;
        state->done.notify_all();
    };
    auto request = engine::HttpClientRequest::Create(url);
    request->BeginGetResponse([state, finish, &into](std::shared_ptr<engine::HttpClientResponse> response) {
        // A failed request ends with an empty body, so the caller sees 0 bytes and reports the
        // download as incomplete.
        if (response->Failed() || response->StatusCode() != 200) {
            finish();
            return;
        }
        // The loop holds the response until finish() drops the loop.
        state->readNext = [state, finish, response, &into] {
            response->BeginRead(READ_SIZE, [state, finish, &into](std::vector<std::uint8_t> bytes, const std::string&, bool) {
                // An empty block ends the loop whatever its cause; the caller tells success from
                // failure by the total size.
                if (bytes.empty()) return finish();
                into.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                std::function<void()> next;
                {
                    std::lock_guard<std::mutex> lock(state->mutex);
                    // Copied under the lock but called outside it, because the next read may reach
                    // finish, which takes the same non-recursive mutex. The copy also keeps the
                    // function alive while it runs, even if finish clears the original.
                    next = state->readNext;
                }
                if (next) next();
            });
        };
        auto first = state->readNext;
        first();
    });
    std::unique_lock<std::mutex> lock(state->mutex);
    // The predicate covers a download that finishes before the wait begins. Blocking here is also
    // what lets the callbacks write to into by reference.
    state->done.wait(lock, [&] { return state->finished; });
    return into.size();
}

void BM_PlatformClient(benchmark::State& state) {
    auto& fixture = Shared();
    std::string body;
    // Reserved once outside the timing; clearing a string normally keeps its capacity, so later
    // appends need not grow it.
    body.reserve(FILE_SIZE);
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        std::size_t got = DownloadOnce(fixture.url, body);
        g_ourSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (got != FILE_SIZE) state.SkipWithError("the download was incomplete");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_SIZE));
}

void BM_WebRequest(benchmark::State& state) {
    auto& fixture = Shared();
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        auto request = engine::WebRequest::Get(fixture.url);
        // Sending only starts the transfer; the loop below lets the driver work in waits of 10 ms
        // at most until the request is done.
        request->SendWebRequest();
        while (!request->isDone) engine::WebRequestDriver::Instance().Wait(std::chrono::milliseconds(10));
        g_webSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (request->downloadHandler.Size() != FILE_SIZE) state.SkipWithError("the download was incomplete");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_SIZE));
}

void BM_CurlTool(benchmark::State& state) {
    auto& fixture = Shared();
    // --fail turns an HTTP error into a nonzero exit status, which is checked below. The measured
    // time includes starting the shell and the tool.
    const std::string command = "curl --silent --fail --output /dev/null '" + fixture.url + "'";
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        int status = std::system(command.c_str());
        g_curlSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (status != 0) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_SIZE));
}

// Alternated and repeated, so that neither contender profits from a warmer moment of the machine.
BENCHMARK(BM_PlatformClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8)->Repetitions(3);
// Eight iterations in three repetitions give 24 timings per contender. Real time is used because
// much of the work happens outside the benchmark's own thread, where its CPU time would not show
// it.
BENCHMARK(BM_WebRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8)->Repetitions(3);
BENCHMARK(BM_CurlTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ourMedian = Median(g_ourSeconds), curlMedian = Median(g_curlSeconds);
    // Both medians must be positive, so a contender left out by a filter gives no line instead of
    // a division by zero.
    if (ourMedian > 0 && curlMedian > 0) {
        const double mib = static_cast<double>(FILE_SIZE) / (1 << 20);
        const double ours = mib / ourMedian, curl = mib / curlMedian;
        std::printf("\nplatform client %.0f MiB/s, curl tool %.0f MiB/s (medians over %zu and %zu downloads)\n", ours,
                    curl, g_ourSeconds.size(), g_curlSeconds.size());
        std::printf("throughput ratio (ours / curl): %.2f  (goal: at least 0.90)\n", ours / curl);
    }
    const double webMedian = Median(g_webSeconds);
    // Both download the same size, so the throughput ratio is the inverse ratio of times: curl at
    // 0.05 s against 0.04 s gives 1.25.
    if (webMedian > 0 && curlMedian > 0)
        std::printf("web request throughput ratio (web request / curl): %.2f  (goal: at least 0.90)\n",
                    curlMedian / webMedian);
    return 0;
}

// A first install of a 200-bundle package through the download queue, from the local test server over
// loopback, beside libcurl's easy interface fetching the same 202 files (two manifests, 200 bundles) into a
// folder in a plain loop. Prints the throughput ratio (ours / curl); the goal is at least 0.8. Frames are
// stepped as fast as they go, so the figure is the download path's (queue, update stages, resumable
// downloads, staging and commit), not the frame pacing's.
#include <benchmark/benchmark.h>

#include "bench/packages/AppStart.h"
#include "bench/support/ComparisonReporter.h"
#include "bench/support/TempFolder.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/config/SettingReader.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "packages/download/GameDownloader.h"
#include "packages/download/GameDownloaderManager.h"
#include "packages/layout/Common.h"
#include "tools/pack/lib/PackageBuilder.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

namespace fs = std::filesystem;

constexpr int BUNDLES = 200;
constexpr std::size_t BUNDLE_BYTES = 64 * 1024;

struct Fixture {
    fs::path root;
    std::vector<std::string> files; // every file of the package, relative to its folder
    std::unique_ptr<testserver::TestServer> server;

    Fixture() {
        engine::Log::SetConsoleEcho(false);
        engine::Log::SetEnabled(false);
        root = benchsupport::MakeTempFolder("update bench ");
        if (root.empty()) std::abort();
        pack::PackageDescription description;
        description.package = "game";
        description.version = 1;
        const fs::path source = root / "source";
        for (int i = 0; i < BUNDLES; ++i) {
            pack::BundleDescription bundle;
            bundle.name = "game/b" + std::to_string(i / 20) + "/bundle" + std::to_string(i);
            const std::string asset = "Assets/Game/B" + std::to_string(i) + "/a.bytes";
            fs::create_directories((source / asset).parent_path());
            std::string bytes(BUNDLE_BYTES, '\0');
            for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 2654435761u + i) >> 7);
            std::FILE* out = std::fopen((source / asset).c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
            bundle.sources.push_back(asset);
            description.bundles.push_back(bundle);
            files.push_back(bundle.name);
        }
        files.push_back(pack::PackageBuilder::RESOURCES_MANIFEST_FILE_NAME);
        files.push_back(pack::PackageBuilder::MAIN_MANIFEST_FILE_NAME);
        if (!pack::PackageBuilder::Build(description, source, root / "server" / "game").ok) std::abort();
        server = std::make_unique<testserver::TestServer>(root / "server");
        if (!server->Start()) std::abort();
    }
    ~Fixture() {
        server->Stop();
        fs::remove_all(root);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// One install into an empty persistent folder on a new run of the app; answers whether it completed and the
// seconds from the request to the end of the update (the run's start-up not counted).
bool UpdateOnce(const Fixture& fixture, double& seconds) {
    engine::RuntimeOptions options;
    options.app.persistentDataPath = fixture.root / "persistent";
    options.app.streamingAssetsPath = fixture.root / "shipped";
    options.app.temporaryCachePath = fixture.root / "cache";
    engine::Runtime runtime(options);
    benchsupport::StartApp(runtime, R"({"IsNeedHotFix": true})");
    Common::GetBundleDownloadURLBySubGameFunc() = [](const std::string& url, const std::string& name) {
        return url + name + "/";
    };
    GameDownloaderManager* queue = GameDownloaderManager::Instance();
    const auto begin = std::chrono::steady_clock::now();
    queue->StartDownload(fixture.server->BaseUrl() + "/", "game");
    GameDownloader* downloader = queue->GetDownloader("game");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!downloader->IsDone() && std::chrono::steady_clock::now() < deadline) runtime.Step(1.0f / 60);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const bool completed = downloader->CurrentState() == GameDownloader::emState::Completed;
    SettingReader::ResetCache();
    return completed;
}

void Update(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        fs::remove_all(fixture.root / "persistent");
        double seconds = 0;
        const bool completed = UpdateOnce(fixture, seconds);
        state.SetIterationTime(seconds);
        if (!completed) state.SkipWithError("the update did not complete");
    }
    engine::PlayerPrefs::SetStore(nullptr);
}

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void CurlLoop(benchmark::State& state) {
    Fixture& fixture = Shared();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = curl_easy_init();
    const fs::path into = fixture.root / "curl";
    for (auto _ : state) {
        fs::remove_all(into);
        auto begin = std::chrono::steady_clock::now();
        bool ok = true;
        for (const std::string& file : fixture.files) {
            const fs::path target = into / file;
            fs::create_directories(target.parent_path());
            std::FILE* out = std::fopen(target.c_str(), "wb");
            const std::string url = fixture.server->Url("/game/" + file);
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
            curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
            ok = curl_easy_perform(curl) == CURLE_OK && ok;
            std::fclose(out);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (!ok) state.SkipWithError("curl failed");
    }
    curl_easy_cleanup(curl);
    curl_global_cleanup();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Repeated, and the median of the repetitions compared.
    benchmark::RegisterBenchmark("Update", Update)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CurlLoop", CurlLoop)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    // Throughput is bytes over time, so ours over curl's is curl's time over ours.
    const bool printed = benchsupport::RunAndPrintTimeRatio(
        "CurlLoop", "Update",
        "A %d-bundle update of %zu-byte bundles over loopback: throughput ratio (ours / curl) = "
        "%.2f  (goal: at least 0.80)\n",
        BUNDLES, BUNDLE_BYTES);
    return printed ? 0 : 1;
}

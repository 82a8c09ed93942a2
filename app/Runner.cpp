#include "app/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/render/Compositor.h"
#include "engine/render/ScreenCapture.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/FieldSerializer.h"
#include "core/CoreBindings.h"
#include "engine/setup/EngineSetup.h"
#include "shell/promotion/PromotionInstall.h"

namespace fs = std::filesystem;

namespace {

// What the data folder says about itself: "app.json".
struct AppManifest {
    std::string launchScene;
    std::vector<std::string> scenes;
    std::string version = "1.0.0";
    template <class V>
    void VisitFields(V& v) {
        v("launchScene", launchScene);
        v("scenes", scenes);
        v("version", version);
    }
};

std::optional<std::string> ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path DefaultRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp && *tmp ? tmp : "/tmp") / "gamecontainer";
}

int CountObjects() {
    int n = 0;
    for (engine::SceneObject* r : engine::SceneObject::AllRootObjects()) r->ForEachInTree([&](engine::SceneObject*) { ++n; });
    return n;
}

} // namespace

const char* RunnerUsage() {
    return "usage: runner [--data FOLDER] [--frames N | --seconds S] [--persistent FOLDER] [--cache FOLDER]\n"
           "              [--capture FILE.png]\n"
           "  --data        the shipped data folder (default: sample)\n"
           "  --frames      frames to run at 60 per second (default: 600)\n"
           "  --seconds     game time to run instead of a frame count\n"
           "  --persistent  writable folder kept between runs (default: under the temp folder)\n"
           "  --cache       temporary cache folder (default: under the temp folder)\n"
           "  --capture     save the last frame of the screen as a PNG file\n";
}

bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                *error = std::string(what) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data") {
            const char* v = value("--data");
            if (!v) return false;
            o.dataFolder = v;
        } else if (a == "--persistent") {
            const char* v = value("--persistent");
            if (!v) return false;
            o.persistentFolder = v;
        } else if (a == "--capture") {
            const char* v = value("--capture");
            if (!v) return false;
            o.capture = v;
        } else if (a == "--cache") {
            const char* v = value("--cache");
            if (!v) return false;
            o.cacheFolder = v;
        } else if (a == "--frames" || a == "--seconds") {
            const char* v = value(a.c_str());
            if (!v) return false;
            char* end = nullptr;
            double x = std::strtod(v, &end);
            if (!end || *end || !(x >= 0) || x > 1e7) {
                *error = a + " needs a non-negative number, not '" + v + "'";
                return false;
            }
            if (a == "--frames")
                o.frames = static_cast<int>(x);
            else
                o.seconds = x;
        } else {
            *error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

int RunApp(const RunnerOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(options.dataFolder, ec)) {
        std::fprintf(stderr, "error: data folder '%s' not found\n", options.dataFolder.string().c_str());
        return 2;
    }
    auto manifestText = ReadText(options.dataFolder / "app.json");
    AppManifest manifest;
    std::string parseError;
    if (!manifestText || !engine::serial::FromText(*manifestText, manifest, &parseError) || manifest.launchScene.empty()) {
        std::fprintf(stderr, "error: '%s' does not name a launch scene in app.json\n", options.dataFolder.string().c_str());
        return 2;
    }

    engine::RuntimeOptions ro;
    ro.simulatedClock = true;
    ro.app.streamingAssetsPath = fs::absolute(options.dataFolder);
    ro.app.dataPath = fs::absolute(options.dataFolder);
    ro.app.persistentDataPath = options.persistentFolder.empty() ? DefaultRoot() / "persistent" : options.persistentFolder;
    ro.app.temporaryCachePath = options.cacheFolder.empty() ? DefaultRoot() / "cache" : options.cacheFolder;
    ro.app.version = manifest.version;
    fs::create_directories(ro.app.persistentDataPath, ec);
    fs::create_directories(ro.app.temporaryCachePath, ec);

    engine::Runtime rt(ro);
    engine::EngineSetupOptions setup;
    setup.resourcesFolder = ro.app.streamingAssetsPath / "resources";
    engine::InstallEngine(rt, setup);
    RegisterCoreTypes();
    InstallPromotionHooks();
    fs::path sceneFolder = ro.app.streamingAssetsPath / "scenes";
    rt.Scenes().AddSceneSource([sceneFolder](const std::string& name) { return ReadText(sceneFolder / (name + ".scene")); });
    rt.Scenes().SetBuildScenes(manifest.scenes);

    if (!rt.Scenes().CanLoad(manifest.launchScene)) {
        std::fprintf(stderr, "error: launch scene '%s' not found in %s\n", manifest.launchScene.c_str(),
                     sceneFolder.string().c_str());
        return 2;
    }
    rt.Scenes().LoadScene(manifest.launchScene);

    int frames = options.seconds >= 0 ? static_cast<int>(options.seconds / options.frameTime + 0.5) : options.frames;
    int ran = 0;
    for (; ran < frames && !rt.quitRequested(); ++ran) rt.Step(options.frameTime);
    if (rt.quitRequested() && ran == frames) rt.Step(options.frameTime); // delivers the quit

    if (!options.capture.empty()) {
        engine::Compositor::RenderScreen();
        if (!engine::ScreenCapture::CaptureScreenshot(options.capture.string())) {
            std::fprintf(stderr, "error: could not save the capture to '%s'\n", options.capture.string().c_str());
            return 3;
        }
    }
    std::printf("ran %d frames (%.2f s of game time) in scene '%s' with %d objects; exit %d\n", ran,
                engine::Time::timeAsDouble(), rt.Scenes().GetActiveScene().name().c_str(), CountObjects(), rt.exitCode());
    return rt.exitCode();
}

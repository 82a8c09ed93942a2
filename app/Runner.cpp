/*
 * Parses the command line and runs the app for a bounded number of frames. RunApp checks the data
 * folder, manifest and input file, brings up the runtime with the types and hooks of every layer,
 * then loads the launch scene or starts a single sub-game. Each pass of its loop feeds touches,
 * steps the runtime, prints progress and waits to hold the pace; an optional capture and a summary
 * line follow. A signal only sets a flag, which the loop turns into a quit. Problems found before
 * the first frame answer 2, a failed capture 3, and otherwise the runtime's own exit code is
 * returned.
 */
#include "app/Runner.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/RunProgress.h"
#include "core/config/G.h"
#include "engine/render/Compositor.h"
#include "engine/render/ScreenCapture.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/FieldSerializer.h"
#include "core/CoreBindings.h"
#include "engine/lua/ClassList.h"
#include "engine/setup/EngineClasses.h"
#include "engine/setup/EngineSetup.h"
#include "packages/PackageBindings.h"
#include "packages/PackageHooks.h"
#include "packages/catalogue/SummaryModel.h"
#include "packages/layout/Common.h"
#include "shell/ShellBindings.h"
#include "startup/StartupBindings.h"
#include "startup/lua/LuaClassHook.h"
#include "toolkit/ToolkitBindings.h"
#include "shell/promotion/PromotionInstall.h"
#include "analytics/AnalyticsBindings.h"
#include "boutique/BoutiqueBindings.h"
#include "app/InputScript.h"
#include "engine/math/Random.h"
#include "packages/loading/LoadPatterns.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/loading/SceneResourcesManager.h"
#include "startup/boot/GameManager.h"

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

// An empty file gives an empty string; nullopt means the file could not be opened, which callers
// report differently from bad content.
std::optional<std::string> ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The folder name is fixed, so runs with the same TMPDIR share it; that is what keeps the default
// persistent data from one run to the next.
fs::path DefaultRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp && *tmp ? tmp : "/tmp") / "gamecontainer";
}

// The signal that asked the runner to stop, 0 for none; the process has one runner loop.
std::atomic<int> g_stopSignal{0};
// A handler can interrupt the loop in the middle of a load. An atomic built on a lock could then
// wait for a lock that its own interrupted thread holds.
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

int CountObjects() {
    int n = 0;
    for (engine::SceneObject* r : engine::SceneObject::AllRootObjects()) r->ForEachInTree([&](engine::SceneObject*) { ++n; });
    return n;
}

} // namespace

// Does nothing but the store, because quitting the runtime or writing to a stream is not allowed
// inside a signal handler. The loop in RunApp does both at its next pass.
void RequestRunnerStop(int signal) { g_stopSignal.store(signal); }

// The defaults and the frame limit are written out by hand here, so a change to them in
// RunnerOptions needs the same change in this text.
const char* RunnerUsage() {
    return "usage: runner [--data FOLDER] [--frames N | --seconds S] [--persistent FOLDER] [--cache FOLDER]\n"
           "              [--capture FILE.png] [--server URL] [--speed X] [--seed N] [--game NAME] [--input FILE]\n"
           "  --data        the shipped data folder (default: sample)\n"
           "  --frames      whole frames to run at 60 per second, at most 10000000 (default: 600)\n"
           "  --seconds     game time to run instead of a frame count\n"
           "  --persistent  writable folder kept between runs (default: under the temp folder)\n"
           "  --cache       temporary cache folder (default: under the temp folder)\n"
           "  --capture     save the last frame of the screen as a PNG file (a relative path is from the working folder)\n"
           "  --server      the catalogue server's address (http:// or https://), for both catalogue addresses;\n"
           "                without it the app runs without a server\n"
           "  --speed       game time runs at most X times as fast as real time (default 20; 0: unpaced)\n"
           "  --seed        seed of the random generator, for a run that plays the same way each time\n"
           "  --game        start this shipped sub-game alone, instead of the launch scene and the shell\n"
           "  --input       JSON list of timed touches fed at their game time: {\"time\": S, \"type\":\n"
           "                \"press\"|\"move\"|\"release\", \"finger\": N, \"x\": PX, \"y\": PY} (pixels from the bottom left)\n";
}

// Reads from left to right, so a repeated option takes its last value. On failure the options
// before the bad one are already stored in o, and the caller should use only the error. Help does
// not end the parsing: a bad option after it still fails.
bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value, so the loop does not read it as an option. The next argument
        // is taken whatever it looks like: "--data --help" names a folder called "--help".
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
        } else if (a == "--server") {
            const char* v = value("--server");
            if (!v) return false;
            std::string url = v;
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
                *error = "--server needs an http:// or https:// address, not '" + url + "'";
                return false;
            }
            while (!url.empty() && url.back() == '/') url.pop_back();
            o.server = url;
        } else if (a == "--speed") {
            const char* v = value("--speed");
            if (!v) return false;
            std::string_view text(v);
            double x = -1;
            // The fixed format does not read exponents, so "1e3" stops at the "e" and fails the
            // test that the whole text was used. Writing the range test as !(x >= 0) also refuses
            // "nan", for which x < 0 would be false.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x, std::chars_format::fixed);
            if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(x >= 0) || x > 1e6) {
                *error = std::string("--speed needs a number from 0 to 1000000, not '") + v + "'";
                return false;
            }
            o.speed = x;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            std::string_view text(v);
            int n = -1;
            // Parsing must use up the whole text, so "12x" is refused, and a value too large for
            // int comes back as an error code instead of wrapping.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 0 ||
                n > RunnerOptions::MAX_FRAMES) {
                *error = "--frames needs a whole number from 0 to " + std::to_string(RunnerOptions::MAX_FRAMES) +
                         ", not '" + v + "'";
                return false;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            const char* v = value("--seconds");
            if (!v) return false;
            // The same bound as for frames, expressed as time: 10000000 frames of 1/60 s are about
            // 166666.67 s, shown as 166666 in the message. It also keeps the later conversion to
            // an int frame count in range.
            const double limit = RunnerOptions::MAX_FRAMES * double(o.frameTime);
            std::string_view text(v);
            double x = -1;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x, std::chars_format::fixed);
            if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(x >= 0) || x > limit) {
                *error = "--seconds needs a number from 0 to " + std::to_string(static_cast<long long>(limit)) +
                         ", not '" + v + "'";
                return false;
            }
            o.seconds = x;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return false;
            std::string_view text(v);
            int n = 0;
            // Negative seeds are accepted; a number outside the int range is refused.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
                *error = std::string("--seed needs a whole number (32-bit), not '") + v + "'";
                return false;
            }
            // A separate flag, because 0 is a valid seed and could not also mean that none was
            // given.
            o.seeded = true;
            o.seed = n;
        } else if (a == "--game") {
            const char* v = value("--game");
            if (!v) return false;
            // RunApp takes an empty game name as a request for the launch scene, so an empty value
            // here would silently start the wrong thing.
            if (!*v) {
                *error = "--game needs a game name";
                return false;
            }
            o.game = v;
        } else if (a == "--input") {
            const char* v = value("--input");
            if (!v) return false;
            o.input = v;
        } else {
            *error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

int RunApp(const RunnerOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // With the error code argument a failing lookup answers false instead of throwing, so an
    // inaccessible folder is reported as not found.
    if (!fs::is_directory(options.dataFolder, ec)) {
        err << "error: data folder '" << options.dataFolder.string() << "' not found\n";
        return 2;
    }
    const fs::path manifestPath = options.dataFolder / "app.json";
    auto manifestText = ReadText(manifestPath);
    AppManifest manifest;
    std::string parseError;
    if (!manifestText) {
        err << "error: '" << manifestPath.string() << "' is missing or unreadable\n";
        return 2;
    }
    if (!engine::serial::FromText(*manifestText, manifest, &parseError)) {
        err << "error: '" << manifestPath.string() << "' is not JSON: " << parseError << "\n";
        return 2;
    }
    if (manifest.launchScene.empty()) {
        err << "error: '" << manifestPath.string() << "' does not name a launch scene\n";
        return 2;
    }
    InputScript input;
    // Read before the runtime exists, so a bad script ends the run before any folder is created or
    // any scene starts.
    if (!options.input.empty() && !input.Load(options.input.string(), &parseError)) {
        err << "error: " << parseError << "\n";
        return 2;
    }
    // Relative to where the runner was started, not to the app's persistent folder.
    const fs::path capture = options.capture.empty() ? fs::path() : fs::absolute(options.capture, ec);

    engine::RuntimeOptions ro;
    ro.simulatedClock = true;
    // Resolved against the working folder now, so both paths keep naming the same place if the
    // working folder changes later.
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
    // From here to the catalogue and scene setup, everything is registered before the first scene
    // or game starts, because code in that scene may need any of it. A new layer adds its types
    // here and its Lua classes to the list below.
    engine::InstallEngine(rt, setup);
    RegisterCoreTypes();
    RegisterPackageTypes();
    InstallPackageHooks();
    RegisterStartupTypes();
    // Every interpreter of the Lua hosts gets the classes of every layer.
    LuaClassHook::SetClassList([](engine::lua::ClassList& classes) {
        engine::AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddPackageClasses(classes);
        AddStartupClasses(classes);
        AddShellClasses(classes);
        AddToolkitClasses(classes);
        AddAnalyticsClasses(classes);
        AddBoutiqueClasses(classes);
    });
    RegisterShellTypes();
    RegisterToolkitTypes();
    InstallPromotionHooks();
    RegisterAnalyticsTypes();
    RegisterBoutiqueTypes();
    // Both catalogue addresses: a release build asks the first, a debug build the second.
    SummaryModel::ConfigureServers(options.server, options.server);
    // The same server plays the promotion and the tracking server.
    if (!options.server.empty()) G::ConfigureServers(options.server, options.server, options.server);
    fs::path sceneFolder = ro.app.streamingAssetsPath / "scenes";
    // Holds its own copy of the folder, since the scene manager keeps using the function after
    // this point. The check of the launch scene below calls it too, so both read the same file.
    auto sceneDocument = [sceneFolder](const std::string& name) { return ReadText(sceneFolder / (name + ".scene")); };
    rt.Scenes().AddSceneSource(sceneDocument);
    rt.Scenes().SetBuildScenes(manifest.scenes);

    if (!rt.Scenes().CanLoad(manifest.launchScene)) {
        err << "error: launch scene '" << manifest.launchScene << "' not found in " << sceneFolder.string() << "\n";
        return 2;
    }
    // The scene manager would log a bad document and go on with an empty scene; the runner stops instead. No
    // bundle is loaded yet, so a launch scene that loads comes from the data folder.
    if (auto document = sceneDocument(manifest.launchScene); document && !engine::serial::ParseText(*document, &parseError)) {
        err << "error: launch scene '" << manifest.launchScene << "' does not parse: " << parseError << "\n";
        return 2;
    }
    if (!options.game.empty()) {
        // A game counts as shipped when its resources manifest is a regular file. Testing this
        // first turns a mistyped name into exit code 2 instead of a run without a game.
        const fs::path shipped = Common::GetInitialFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, options.game);
        if (!fs::is_regular_file(shipped)) {
            err << "error: no shipped game '" << options.game << "' (" << shipped.string() << " not found)\n";
            return 2;
        }
    }
    // Seeded as late as possible before anything plays, so numbers drawn during the setup above do
    // not shift the sequence the scene or game sees.
    if (options.seeded) engine::Random::InitState(options.seed);
    if (options.game.empty()) {
        rt.Scenes().LoadScene(manifest.launchScene);
    } else {
        // The sub-game alone, from the shipped bundles, without the shell's road (which plays a game of its own).
        SceneResourcesManager::SetLoadPattern(std::make_shared<BundleLoadPattern>());
        // Both patterns are set before StartGame, so the game's first loads already go to the
        // bundles.
        ResourcesManager::SetLoadPattern(std::make_shared<BundleLoadPattern>());
        GameManager::Instance();
        out << "runner: starting game '" << options.game << "'\n";
        GameManager::StartGame(options.game);
    }

    // Adding 0.5 rounds to the nearest frame. The float frame time is slightly above 1/60, so 2.5
    // s divides to 149.99999, which a plain cast would cut to 149 instead of 150.
    int frames = options.seconds >= 0 ? static_cast<int>(options.seconds / options.frameTime + 0.5) : options.frames;
    int ran = 0;
    // Declared after the runtime and so destroyed before it: a download callback fired while the
    // runtime shuts down finds the progress printer gone and does nothing.
    RunProgress progress(out);
    const auto started = std::chrono::steady_clock::now();
    for (; ran < frames && !rt.quitRequested(); ++ran) {
        // Tested at the top of the pass so that the Step below still runs after Quit and lets the
        // components hear it. A signal that arrives during the wait is picked up on the next pass.
        if (const int signal = g_stopSignal.load()) {
            out << "runner: stopped by signal " << signal << "\n";
            // Follows the shell convention for a process ended by a signal: SIGINT, 2, gives 130
            // and SIGTERM, 15, gives 143.
            rt.Quit(128 + signal); // heard by the app in this frame
        }
        // Fed before the step so that this frame already sees the touches. The clock still shows
        // the time before the step, so a touch due during this frame goes to the next one.
        input.FeedUntil(engine::Time::timeAsDouble());
        rt.Step(options.frameTime);
        progress.Poll();
        if (options.speed > 0) {
            // Counted from the start of the loop, not from the previous frame, so small delays do
            // not add up. At speed 20 the 60th frame is due after 0.05 s. When frames run late the
            // due time has passed and the wait returns at once, so the limit holds on average and
            // slow frames are caught up.
            const double due = (ran + 1) * double(options.frameTime) / options.speed;
            std::this_thread::sleep_until(started + std::chrono::duration<double>(due));
        }
    }
    if (rt.quitRequested() && ran == frames) rt.Step(options.frameTime); // delivers the quit

    if (!capture.empty()) {
        // Drawn after the last step, so the picture shows the state in which the run ended. If
        // saving fails, the function returns without the summary line.
        engine::Compositor::RenderScreen();
        if (!engine::ScreenCapture::CaptureScreenshot(capture.string())) {
            err << "error: could not save the capture to '" << capture.string() << "'\n";
            return 3;
        }
    }
    // Room enough: the longest run allowed has about 166667 s of game time, nine characters with
    // two decimals.
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", engine::Time::timeAsDouble());
    out << "ran " << ran << " frames (" << time << " s of game time) in scene '"
        << rt.Scenes().GetActiveScene().name() << "' with " << CountObjects() << " objects";
    if (!capture.empty()) out << "; capture saved to '" << capture.string() << "'";
    out << "; exit " << rt.exitCode() << "\n";
    return rt.exitCode();
}

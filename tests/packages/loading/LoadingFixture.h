/*
 * Builds the packages on disk during SetUp but starts no manager, so a test that needs loaded
 * packages calls Launch itself and one about an unready manager leaves it out. The helpers make
 * the asset contents in memory: scene documents, a wave file and a picture. Launch and Step drive
 * the one runtime owned by the folders member, and requests move on only while frames are stepped.
 * TextOf turns a loaded object into a short string, so tests can tell from the text which source
 * answered.
 */
#pragma once
// Two launched packages for the load front-ends: the main app's ("mainapp") and one sub-game's ("game", game
// folder "Game"), each asset a text naming the package that holds it, plus built-in resources and one
// built-in scene. Each test starts with the default patterns and no game folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/services/ContentLoaderHooks.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/runtime/Runtime.h"
#include "packages/manager/BundleManager.h"
#include "packages/manager/SubGameBundleManager.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/support/LogCapture.h"

namespace loading_test {

// The name is pasted in without escaping, so it must hold no quote or backslash.
inline std::string SceneDocument(const std::string& name) {
    return R"({"name": ")" + name + R"(", "objects": [{"name": ")" + name + R"( object", "components": []}]})";
}

// A short mono 16-bit PCM wave file.
inline std::string WavBytes(int samples) {
    // Writes the lowest byte first, as wave files need: 8000 (0x1F40) in four bytes becomes 40 1F
    // 00 00.
    auto put = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const std::uint32_t rate = 8000;
    std::string fmt;
    put(fmt, 1, 2);
    put(fmt, 1, 2);
    put(fmt, rate, 4);
    // Bytes per second: one channel of two-byte samples gives 8000 * 2 = 16000.
    put(fmt, rate * 2, 4);
    put(fmt, 2, 2);
    put(fmt, 16, 2);
    std::string body = "WAVEfmt ";
    put(body, static_cast<std::uint32_t>(fmt.size()), 4);
    body += fmt + "data";
    put(body, static_cast<std::uint32_t>(samples * 2), 4);
    body += std::string(static_cast<std::size_t>(samples) * 2, '\0');
    std::string out = "RIFF";
    // The size counts what follows this field: for 800 samples, 36 bytes of headers plus 1600 of
    // data make 1636. At 8000 samples a second that clip lasts 0.1 s.
    put(out, static_cast<std::uint32_t>(body.size()), 4);
    return out + body;
}

// The text of a loaded text asset; "<none>" for none.
inline std::string TextOf(const std::shared_ptr<engine::Object>& o) {
    // An object of another kind gives its kind name in angle brackets, such as "<Texture2D>", so a
    // wrong kind is not mistaken for a missing asset.
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(o);
    if (text) return text->text();
    return o ? "<" + engine::AssetKindRegistry::KindOf(*o) + ">" : "<none>";
}

// A 2 x 2 picture.
inline std::string PngBytes() {
    const std::uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    return engine::ImageCodec::EncodePng(rgba, 2, 2).value_or("");
}

class LoadingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        using package_test::BundleSpec;
        // Here fallback.txt and only_main.txt have no twin in the sub-game, while shared.txt and
        // pic.png do.
        ASSERT_TRUE(folders
                        .Build("mainapp", 1,
                               {BundleSpec{"mainapp/ui",
                                           {"Assets/MainApp/UI/shared.txt", "Assets/MainApp/UI/fallback.txt",
                                            "Assets/MainApp/UI/only_main.txt"},
                                           "main"},
                                BundleSpec{"mainapp/pics", {"Assets/MainApp/UI/pic.png"}, PngBytes()},
                                BundleSpec{"mainapp/frame", {"Assets/KXLibraryHarbix/frame.txt"}, "container"},
                                BundleSpec{"mainapp/audio", {"Assets/MainApp/Audio/click.wav"}, WavBytes(800)},
                                BundleSpec{"mainapp/scenes", {"Assets/MainApp/Scenes/MainApp_MainScene.scene"},
                                           SceneDocument("MainApp_MainScene")}})
                        .ok);
        // The picture's bytes cannot be decoded although the package lists it, which separates
        // "listed" from "loadable" in the fallback tests.
        ASSERT_TRUE(folders
                        .Build("game", 1,
                               {BundleSpec{"game/ui", {"Assets/Game/Game/UI/shared.txt", "Assets/Game/Game/UI/only_sub.txt"},
                                           "sub"},
                                BundleSpec{"game/pics", {"Assets/Game/Game/UI/pic.png"}, "not a picture"},
                                BundleSpec{"game/scenes",
                                           {"Assets/Game/Game/Scenes/Level.scene"}, SceneDocument("Level")},
                                BundleSpec{"game/odd", {"Assets/Game/Game/Scenes/Game_MainApp_Odd.scene"},
                                           SceneDocument("Game_MainApp_Odd")}})
                        .ok);
        // Registered without "Assets/Resources/" and without an extension; load paths are reduced
        // to this form.
        engine::Resources::Register("UI/builtin", std::make_shared<engine::TextAsset>("builtin", "builtin"));
        engine::Resources::Register("UI/shared", std::make_shared<engine::TextAsset>("shared", "builtin"));
        engine::Runtime& rt = folders.Runtime();
        rt.Scenes().AddSceneSource([](const std::string& name) -> std::optional<std::string> {
            if (name == "BuiltIn") return SceneDocument("BuiltIn");
            return std::nullopt;
        });
    }
    // The hook is static and would otherwise outlive the test that installed it.
    void TearDown() override { ContentLoaderHooks::load = nullptr; }

    // Launches both managers, the sub-game's for "game".
    void Launch() {
        ASSERT_TRUE(BundleManager::Instance());
        ASSERT_TRUE(SubGameBundleManager::Relaunch("game"));
        // Polls for at most 600 frames, ten seconds of game time. The sub-game's wait is asked
        // only once the main app's has answered true.
        for (int i = 0; i < 600 && !(BundleManager::WaitForLaunch() && SubGameBundleManager::WaitForLaunch()); ++i)
            Step();
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(BundleManager::IsReady());
        ASSERT_TRUE(SubGameBundleManager::IsReady());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) folders.Runtime().Step(1.0f / 60);
    }

    package_test::PackageTestFolders folders;
    test_support::LogCapture log;
};

} // namespace loading_test

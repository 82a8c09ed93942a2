// Bundle loads of an app whose shipped data folder is an address (as on platforms that ship their data
// inside the app): the blocking copy and the asynchronous load read it through web requests.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <optional>

#include "core/config/SettingReader.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/setup/EngineSetup.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "packages/manager/BundleManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/pack/lib/PackageBuilder.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

namespace fs = std::filesystem;

const char* COMMON = "mainapp/common";
const char* COMMON_URL = "/AssetBundle/mainapp/mainapp/common";

// Every test starts with the package served over HTTP and the bundle manager past its launch. The
// scratch folder holds the app's own files apart from the server's root, so a test can spoil
// either side alone.
class BundleLoadsWebTest : public testserver::TestServerFixture {
protected:
    void SetUp() override {
        TestServerFixture::SetUp();
        ASSERT_TRUE(BuildMainApp(root / "AssetBundle" / "mainapp", "common"));
        // The second build has the same bundle name but other content, so its file is a
        // well-formed bundle whose bytes do not fit the manifest built beside the first one.
        ASSERT_TRUE(BuildMainApp(m_scratch.Path() / "foreign", "tampered"));

        SettingReader::ResetCache();
        engine::RuntimeOptions options;
        options.app.persistentDataPath = m_scratch.Path() / "persistent data";
        // The server's address takes the place of a folder path here, which turns each read of
        // shipped data into a request the server can count.
        options.app.streamingAssetsPath = server->BaseUrl();
        options.app.temporaryCachePath = m_scratch.Path() / "temp cache";
        m_runtime = std::make_unique<engine::Runtime>(options);
        engine::EngineSetupOptions setup;
        setup.openPreferences = false;
        engine::InstallEngine(*m_runtime, setup);
        engine::PlayerPrefs::SetStore(std::make_shared<engine::PreferencesStore>());
        // With the switch on, bundles are loaded from the live folder under the persistent path; a
        // test that wants them read in place turns it off on the loaded asset.
        engine::Resources::Register("SettingAsset", std::make_shared<engine::DataAsset>(
                                                        "SettingAsset", nlohmann::ordered_json::parse(R"({"IsNeedHotFix": true})")));
        ASSERT_TRUE(BundleManager::Instance());
        // The launch finishes only while frames run, and the tests load bundles by name, so none
        // may start before it is ready.
        StepUntil([] { return BundleManager::WaitForLaunch(); });
        ASSERT_TRUE(BundleManager::IsReady()) << ::testing::PrintToString(log.Texts());
    }
    void TearDown() override {
        SettingReader::ResetCache();
        m_runtime.reset();
        engine::PlayerPrefs::SetStore(nullptr);
        TestServerFixture::TearDown();
    }

    // Requests to the server end in real time, so the frames wait a little for them.
    void StepUntil(const std::function<bool()>& done) { test_support::StepUntil(*m_runtime, done); }
    // The content also names the source folder, so the two builds never share a source file. Only
    // the text in shared.txt differs; package, version and bundle name are the same.
    bool BuildMainApp(const fs::path& dest, const std::string& content) {
        fs::path src = m_scratch.Path() / ("src " + content);
        test_support::WriteFile(src / "Assets/MainApp/Common/shared.txt", content);
        pack::PackageDescription description;
        description.package = "mainapp";
        description.version = 3;
        pack::BundleDescription common;
        common.name = COMMON;
        common.sources = {"Assets/MainApp/Common/shared.txt"};
        description.bundles = {common};
        return pack::PackageBuilder::Build(description, src, dest).ok;
    }
    fs::path Live() const { return m_scratch.Path() / "persistent data" / "AssetBundle" / "mainapp" / COMMON; }
    // Overwrites only the bundle under the server's root and leaves the manifest as built, so the
    // hash recorded there no longer fits.
    void ServeForeignBytes() {
        WriteFile(std::string("AssetBundle/mainapp/") + COMMON,
                  engine::AtomicFile::Read(m_scratch.Path() / "foreign" / COMMON).value_or(""));
    }
    // The two layers of the result say different things: an empty optional means the callback
    // never ran, while a held null bundle means the load ended and failed. The callback writes to
    // a local by reference, so the routine must be stepped to its end before returning.
    std::optional<BundleLoads::Bundle> LoadAsync() {
        std::optional<BundleLoads::Bundle> delivered;
        engine::SceneObject* host = engine::SceneObject::Create("routine host");
        auto handle = host->AddComponent<engine::Component>()->StartRoutine(
            BundleManager::LoadBundleAsync(COMMON, "mainapp", [&](BundleLoads::Bundle b) { delivered = b; }));
        StepUntil([&] { return handle.IsDone(); });
        return delivered;
    }

    test_support::TempFolder m_scratch{"bundle loads web"};
    std::unique_ptr<engine::Runtime> m_runtime;
    test_support::LogCapture log;
};

TEST_F(BundleLoadsWebTest, AMissingLiveBundleIsCopiedThroughOneRequestAndChecked) {
    fs::remove(Live());
    // The launch makes requests of its own; dropping them lets the count below cover only the two
    // loads.
    server->ClearRequests();
    auto bundle = BundleManager::LoadBundle(COMMON, "mainapp");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(fs::exists(Live()));
    // The second load hands back the same object and sends nothing, so the request count stays at
    // one.
    EXPECT_EQ(BundleManager::LoadBundle(COMMON, "mainapp"), bundle);
    EXPECT_EQ(server->RequestsTo(COMMON_URL).size(), 1u);

    // A corrupt shipped copy is refused after it was copied.
    BundleManager::bundleDic()->clear();
    // With the table emptied, the bundle unloaded and the live file gone, the next load has
    // nothing left to reuse and must fetch the shipped copy again.
    bundle->Unload(false);
    fs::remove(Live());
    ServeForeignBytes();
    EXPECT_FALSE(BundleManager::LoadBundle(COMMON, "mainapp"));
    EXPECT_TRUE(log.HasError("Bundle mainapp/common does not match its hash in the main manifest"));
}

TEST_F(BundleLoadsWebTest, TheAsynchronousLoadReadsTheAddressAndChecksItsBytes) {
    SettingReader::Asset()->IsNeedHotFix = false; // the shipped folder serves in place
    auto delivered = LoadAsync();
    ASSERT_TRUE(delivered);
    ASSERT_TRUE(*delivered);
    EXPECT_EQ((*delivered)->GetAllAssetNames(), std::vector<std::string>{"assets/mainapp/common/shared.txt"});
    // A bundle loaded this way is not entered in the manager's table, so the caller holds it and
    // unloads it, and the next load reads the address anew.
    EXPECT_FALSE(BundleManager::bundleDic()->count(COMMON));
    (*delivered)->Unload(false);

    ServeForeignBytes();
    delivered = LoadAsync();
    ASSERT_TRUE(delivered);
    EXPECT_FALSE(*delivered);
    EXPECT_TRUE(log.HasError("does not match its hash in the main manifest, refused: " + server->Url(COMMON_URL)));

    // Even when the server has no such file the callback must still run, with a null bundle, or a
    // waiting caller would never learn of the failure.
    fs::remove(root / "AssetBundle" / "mainapp" / COMMON);
    delivered = LoadAsync();
    ASSERT_TRUE(delivered);
    EXPECT_FALSE(*delivered);
}

} // namespace

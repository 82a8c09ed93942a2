#pragma once
// Runs of the app for the A/B group: each a new Runtime on one preferences file that outlives it, with the
// app's version, the build kind and the device id the host answers under the test's control.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/abtest/TeshCSUtils.h"
#include "core/bridge/ZNUtils.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

namespace abtest_test {

class ABRun : public ::testing::Test {
protected:
    static constexpr int DEVICE_UID = 105; // the bridge's original advertising id query

    void TearDown() override {
        rt.reset();
        engine::PlayerPrefs::SetStore(nullptr);
    }

    // A new run (the old one ends first) of the given app version and device.
    void NewRun(const std::string& version, const std::string& deviceId, bool debugBuild = false) {
        rt.reset();
        engine::PlayerPrefs::SetStore(nullptr);
        prefs = std::make_shared<engine::PreferencesStore>();
        ASSERT_TRUE(prefs->Open(m_folder.Path() / "prefs.sqlite"));
        engine::PlayerPrefs::SetStore(prefs);
        engine::RuntimeOptions options;
        options.app.version = version;
        options.app.isDebugBuild = debugBuild;
        rt = std::make_unique<engine::Runtime>(options);
        host = std::make_shared<engine::ScriptableJavaHost>();
        host->Answer(ZNUtils::JAVA_CLASS, "android_callaction_retstring", DEVICE_UID, deviceId);
        engine::JavaHost::Install(host);
    }

    std::size_t DeviceIdAsked() const {
        std::size_t n = 0;
        for (const engine::JavaCall& c : host->CallsTo("android_callaction_retstring")) n += c.action == DEVICE_UID;
        return n;
    }
    static int StoredGroup() { return engine::PlayerPrefs::GetInt(TeshCSUtils::AB_CONF_VERSION_KEY, -1); }

    std::shared_ptr<engine::PreferencesStore> prefs;
    std::unique_ptr<engine::Runtime> rt;
    std::shared_ptr<engine::ScriptableJavaHost> host;
    test_support::LogCapture log;

private:
    test_support::TempFolder m_folder{"abtest"};
};

} // namespace abtest_test

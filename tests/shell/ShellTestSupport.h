#pragma once
// What the shell's fixtures share: the sample data's built-in resources, the host classes the shell asks, the
// engine installed on those resources with in-memory preferences and the core and shell types, and a
// scriptable host answering the channel's language.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/CoreBindings.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/setup/EngineSetup.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "shell/ShellBindings.h"

namespace shell_test {

inline std::filesystem::path ProjectRoot() {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    return std::filesystem::path(root && *root ? root : ".");
}
inline std::filesystem::path SampleResources() { return ProjectRoot() / "sample" / "resources"; }

constexpr const char* BRIDGE = "zn.utils.KXLibraryAndroid";
constexpr const char* CHANNEL = "com.tavro.jni.ChannelUtils";

// Without opening the stored preferences: every test starts from an empty in-memory store.
inline void InstallShellEngine(engine::Runtime& rt) {
    engine::EngineSetupOptions options;
    options.resourcesFolder = SampleResources();
    options.openPreferences = false;
    engine::InstallEngine(rt, options);
    engine::PlayerPrefs::SetStore(std::make_shared<engine::PreferencesStore>());
    RegisterCoreTypes();
    RegisterShellTypes();
}

// Installed as the process's host; it answers with what `language` holds when asked, so `language` must
// outlive it.
inline std::shared_ptr<engine::ScriptableJavaHost> InstallLanguageHost(const std::string& language) {
    auto host = std::make_shared<engine::ScriptableJavaHost>();
    host->Answer(CHANNEL, "android_call_action_return_string", 1402,
                 [&language](const engine::JavaCall&) { return std::optional<std::string>(language); });
    engine::JavaHost::Install(host);
    return host;
}

} // namespace shell_test

#pragma once
// Puts every engine module into a runtime: their component types, frame hooks and per-run services, the
// built-in resources folder and the preferences store in the persistent folder.
#include <filesystem>

namespace engine {
class Runtime;

struct EngineSetupOptions {
    std::filesystem::path resourcesFolder; // the built-in resources; empty: none
    bool openPreferences = true;           // the store file lives in the persistent folder
};

void InstallEngine(Runtime& runtime, const EngineSetupOptions& options = {});
// The preferences store's file for a persistent folder.
std::filesystem::path PreferencesFile(const std::filesystem::path& persistentFolder);
} // namespace engine

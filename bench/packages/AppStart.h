#pragma once
// What a run of the app sets up before its packages are touched: the engine's services on the runtime (the
// preferences left closed) and the settings asset with the given JSON, read afresh.
#include <memory>

#include "core/config/SettingReader.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/setup/EngineSetup.h"

namespace benchsupport {

inline void StartApp(engine::Runtime& runtime, const char* settingsJson) {
    engine::EngineSetupOptions setup;
    setup.openPreferences = false;
    engine::InstallEngine(runtime, setup);
    SettingReader::ResetCache();
    engine::Resources::Register("SettingAsset", std::make_shared<engine::DataAsset>(
                                                    "SettingAsset", nlohmann::ordered_json::parse(settingsJson)));
}

} // namespace benchsupport

#pragma once
#include "core/config/SettingAsset.h"
#include "core/config/SettingsAssetReader.h"
#include "engine/lua/BindFwd.h"

// The reader of the app's settings: "SubGameSettingAsset" first, then "SettingAsset".
class SettingReader : public SettingsAssetReader<SettingReader, SettingAsset> {
public:
    std::string AssetNameInResources() const override { return "SettingAsset"; }
    std::string SubGameAssetNameInResources() const override { return "SubGameSettingAsset"; }

    // Scripts can only make one; the record itself is reached from compiled code.
    static void Bind(engine::lua::ClassBuilder<SettingReader>& c);
};

#pragma once
#include "core/config/SettingAsset.h"
#include "core/config/SettingsAssetReader.h"

// The reader of the app's settings: "SubGameSettingAsset" first, then "SettingAsset".
class SettingReader : public SettingsAssetReader<SettingReader, SettingAsset> {
public:
    std::string AssetNameInResources() const override { return "SettingAsset"; }
    std::string SubGameAssetNameInResources() const override { return "SubGameSettingAsset"; }
};

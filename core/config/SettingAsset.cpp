#include "core/config/SettingAsset.h"

std::string SettingAsset::GetCopyRightString() const {
    return code6 + " " + code3 + " " + code2 + "\n" + code1 + " " + code4 + " " + code5;
}

std::string SettingAsset::GetBaseUrl() const { return BaseUrl + "/" + RootFolder + "/" + BuildTime + "/"; }

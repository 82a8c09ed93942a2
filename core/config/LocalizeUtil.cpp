/*
 * Works out the current language and keeps its lower-case name in a static string, computed on the
 * first GetLanguage. SetLanuage also writes the language it finds on a phone into the shared
 * settings record.
 */
#include "core/config/LocalizeUtil.h"

#include <algorithm>

#include "core/bridge/ZNChannelUtils.h"
#include "core/config/SettingReader.h"

namespace {
std::string LanguageName(engine::SystemLanguage lang) {
    std::string name = engine::SystemLanguageName(lang);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}
} // namespace

void LocalizeUtil::SetLanuage() {
    SettingAsset* settings = SettingReader::Asset();
    if (!settings) return;
    if (!engine::Application::isEditor()) {
        if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) {
            engine::SystemLanguage lang = engine::Application::systemLanguage();
            // Both script variants fold into one value, because IsChinese compares against a
            // single name.
            if (lang == engine::SystemLanguage::ChineseSimplified || lang == engine::SystemLanguage::ChineseTraditional)
                lang = engine::SystemLanguage::Chinese;
            settings->Language = lang;
        } else if (engine::Application::platform() == engine::RuntimePlatform::Android) {
            settings->Language = TAVRO::ZNChannelUtils::GetLanguageByChannel();
        }
    }
    // In the editor and on other platforms this is the settings' stored language, unchanged.
    currentLanguage = LanguageName(settings->Language);
}

std::string LocalizeUtil::GetLanguage() {
    // Empty means not yet determined, so missing settings lead to another attempt next time.
    if (currentLanguage.empty()) SetLanuage();
    return currentLanguage;
}

bool LocalizeUtil::IsChinese() { return GetLanguage() == "chinese"; }

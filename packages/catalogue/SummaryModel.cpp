/*
 * Fetches the catalogue and holds it for the run. Load tries its sources in a fixed order and
 * hands each text to HandleJson, which alone publishes a catalogue; the first text accepted ends
 * the load. An accepted server answer is also stored, so a later load can fall back on it. The
 * instance and the finish flag live in BridgeState, and a later read replaces the instance, so
 * callers should hold the shared pointer while they use it.
 */
#include "packages/catalogue/SummaryModel.h"

#include <algorithm>
#include <cctype>

#include "core/bridge/BridgeState.h"
#include "core/bridge/ZNUtils.h"
#include "core/config/SettingReader.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/storage/PlayerPrefs.h"
#include "packages/catalogue/SummaryModelState.h"
#include "packages/hotfix/BackgroundResManager.h"

namespace {

SummaryModelState& State() { return BridgeState<SummaryModelState>::Get(); }

// Works byte by byte: a space becomes %20, and a two-byte UTF-8 letter such as é becomes %C3%A9.
// The unsigned type keeps bytes above 127 valid for isalnum and as indexes into HEX.
std::string UrlEscape(const std::string& value) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : value) {
        if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += HEX[ch >> 4];
            out += HEX[ch & 15];
        }
    }
    return out;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The settings the load reads, with the record's defaults when the app has no settings asset.
struct LoadSettings {
    engine::SystemLanguage language = engine::SystemLanguage::English;
    bool isUseProductionServerInDebug = false;
    bool isNeedHotFix = true;
    bool isStaging = true;
    bool isUsingServer = false;
};

LoadSettings ReadSettings() {
    LoadSettings s;
    // Without an asset isUsingServer stays false, so Load goes straight to the stored answers.
    if (const SettingAsset* asset = SettingReader::Asset()) {
        s.language = asset->Language;
        s.isUseProductionServerInDebug = asset->isUseProductionServerInDebug;
        s.isNeedHotFix = asset->IsNeedHotFix;
        s.isStaging = asset->IsStaging;
        s.isUsingServer = asset->IsUsingServer;
    }
    return s;
}

bool IsReachable() { return engine::Network::Reachability() != engine::NetworkReachability::NotReachable; }

} // namespace

std::shared_ptr<SummaryModel> SummaryModel::Instance() { return State().instance; }

bool SummaryModel::isLoadFinish() { return State().isLoadFinish; }

std::string SummaryModel::SERVER_URL() { return State().serverUrl; }

std::string SummaryModel::TEST_SERVER_URL() { return State().testServerUrl; }

// Load copies its base address when it starts running, so a call after that affects only later
// loads.
void SummaryModel::ConfigureServers(const std::string& production, const std::string& test) {
    State().serverUrl = production;
    State().testServerUrl = test;
}

std::string SummaryModel::SummaryAddress(const std::string& baseUrl, const std::string& mainAppName,
                                         const std::string& language, const std::string& channel,
                                         const std::string& version, bool isStaging) {
    // baseUrl goes in unescaped and should have no trailing slash, since the path brings its own.
    // Staging is sent as t=1, otherwise t=0.
    return baseUrl + "/summary?p=android&a=" + UrlEscape(mainAppName) + "&lang=" + UrlEscape(language) +
           "&channel=" + UrlEscape(channel) + "&v=" + UrlEscape(version) + "&t=" + (isStaging ? "1" : "0");
}

bool SummaryModel::DisabledThisInReview(const std::string& featureName) const {
    // A plain substring search, not a list lookup: "shop" also matches an entry "workshop", and an
    // empty name matches a non-empty setting.
    return !disableInReview.empty() && disableInReview.find(featureName) != std::string::npos;
}

bool SummaryModel::HandleJson(const std::string& jsonContent) {
    // Empty text is refused without an error log, as it is the ordinary result of a failed request
    // or of nothing stored.
    if (jsonContent.empty()) return false;
    // Parsing fills a fresh object, so a text that fails halfway leaves the current catalogue
    // untouched.
    auto model = std::make_shared<SummaryModel>();
    try {
        std::string error;
        std::optional<engine::Json> json = engine::serial::ParseText(jsonContent, &error);
        if (!json) throw std::runtime_error(error.empty() ? "the catalogue is not JSON" : error);
        if (json->is_null()) return false;
        if (!json->is_object()) throw std::runtime_error("the catalogue is not a JSON object");
        engine::serial::FromJson(*json, *model);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SummaryModel.HandleJson: ") + e.what());
        return false;
    }
    // The instance is set before the flag, so the flag of a successful read never stands without a
    // catalogue.
    State().instance = model;
    State().isLoadFinish = true;
    if (model->hotfixInfo) BackgroundResManager::AddTask(model->hotfixInfo->url, model->hotfixInfo->luaCmd, model->hotfixInfo->md5);
    // Runs after every successful read, with or without a hot fix, and after the task is added so
    // that this run can see it.
    BackgroundResManager::Run();
    return true;
}

// The name is taken by value because the routine's frame outlives the caller's string.
engine::Routine SummaryModel::Load(std::string mainAppName) {
    const LoadSettings settings = ReadSettings();
    std::string baseUrl = SERVER_URL();
    // Release builds use the production server whatever the setting says.
    if (engine::Application::isDebugBuild() && !settings.isUseProductionServerInDebug) baseUrl = TEST_SERVER_URL();
    // Matching part of the lowered name covers variants such as ChineseSimplified; other languages
    // use the English catalogue.
    const bool chinese = Lower(engine::SystemLanguageName(settings.language)).find("chinese") != std::string::npos;
    const std::string language = chinese ? "chinese" : "english";
    const std::string storageKey = chinese ? "summaryJson_zh" : "summaryJson_en";
    const std::string shippedFile = chinese ? "summary_zh.json" : "summary_en.json";
    const std::string address = SummaryAddress(baseUrl, mainAppName, language, ZNUtils::GetChannelName(),
                                               ZNUtils::GetThisAppVerName(), settings.isStaging);

    if (settings.isUsingServer && IsReachable()) {
        engine::Log::Info("REQUEST: " + address);
        std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(address);
        request->timeout = 5;
        request->SendWebRequest();
        co_await request;
        std::string answer;
        if (request->result != engine::WebRequestResult::Success) {
            std::string error = request->error.empty() ? engine::WebRequestResultName(request->result) : request->error;
            engine::Log::Error(error + " url:" + address);
        } else {
            answer = request->downloadHandler.Text();
        }
        // A failed request leaves the answer empty, which is refused here, so network errors and
        // unusable answers share one fallback.
        if (HandleJson(answer)) {
            // Stored only once it has been accepted, so a bad answer cannot overwrite the last
            // good one for this language.
            engine::PlayerPrefs::SetString(storageKey, answer);
            engine::PlayerPrefs::Save();
            co_return;
        }
        engine::Log::Warning("->" + address + "\n<-" + answer + "\n网络加载失败，改读本地保存的 " + storageKey);
    } else {
        engine::Log::Warning("未请求服务器，改读本地保存的 " + storageKey);
    }

    std::string stored = engine::PlayerPrefs::GetString(storageKey, "");
    // With hot fixes switched off both stored answers are passed over, and the shipped copies
    // decide.
    if (settings.isNeedHotFix && HandleJson(stored)) co_return;
    engine::Log::Warning("<-" + stored + "\n本地保存的 " + storageKey + " 不可用，改读 summaryJson");

    // This key has no language suffix and is only read here; server answers go to the language's
    // own key.
    std::string storedAny = engine::PlayerPrefs::GetString("summaryJson", "");
    if (settings.isNeedHotFix && HandleJson(storedAny)) co_return;
    engine::Log::Warning("<-" + storedAny + "\n本地保存的 summaryJson 不可用，改读安装包内的 " + shippedFile);

    std::string shipped = ZNUtils::ReadShippedFileAllText(shippedFile);
    if (HandleJson(shipped)) co_return;
    engine::Log::Warning("<-" + shipped + "\n安装包内的 " + shippedFile + " 不可用，改读 summary.json");

    if (!HandleJson(ZNUtils::ReadShippedFileAllText("summary.json"))) {
        engine::Log::Error("No Summary GameInfo!");
        // Ends the wait of code that polls the flag even though nothing was read; Instance may
        // then still be null, so the flag alone does not prove there is a catalogue.
        State().isLoadFinish = true;
    }
}

/*
 * Answers text lookups from a table held per run, which is filled on first use from the built-in
 * words. Get and Font ask for the channel's language each time and parse the words again when it
 * has changed, whereas isChinese answers from the language remembered at the last load or refresh.
 * The promotion entries come from the settings record instead and are kept in the same table under
 * lower-case keys.
 */
#include "core/config/I18N.h"

#include <algorithm>
#include <optional>

#include "core/bridge/ZNChannelUtils.h"
#include "core/bridge/ZNUtils.h"
#include "core/config/SettingReader.h"
#include "engine/assets/Font.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/math/Random.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

namespace {
struct Table {
    bool loaded = false;
    std::map<std::string, WordPair> mWordDic;
    engine::SystemLanguage mCurrentLang = engine::SystemLanguage::English;
    std::map<std::string, keyValuePair> _promoteGamesDic;
};
// The table belongs to the run: a new runtime loads it again on first use.
Table& T() {
    if (engine::Runtime* rt = engine::Runtime::Current()) return rt->Service<Table>();
    // With no current runtime, one process-wide table stands in and keeps its content until Reset.
    static Table outsideAnyRun;
    return outsideAnyRun;
}
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

void I18N::Reset() { T() = Table{}; }

void I18N::LoadWords() {
    auto asset = engine::Resources::Load<engine::TextAsset>("words");
    if (!asset) {
        engine::Log::Error("I18N: the built-in text \"words\" is missing");
        T().mWordDic.clear();
        return;
    }
    T().mWordDic = ParseWords(asset->text());
}

void I18N::EnsureLoaded() {
    if (T().loaded) return;
    // Set before loading, so a missing text is logged once here and not fetched again at each
    // lookup; a later language change still calls LoadWords.
    T().loaded = true;
    T().mCurrentLang = TAVRO::ZNChannelUtils::GetLanguageByChannel();
    LoadWords();
}

void I18N::RefreshLanguage() {
    EnsureLoaded();
    engine::SystemLanguage lang = TAVRO::ZNChannelUtils::GetLanguageByChannel();
    if (lang != T().mCurrentLang) {
        T().mCurrentLang = lang;
        LoadWords();
    }
}

std::string I18N::Get(const std::string& key) {
    RefreshLanguage();
    auto it = T().mWordDic.find(key);
    if (it == T().mWordDic.end()) {
        engine::Log::Error("No text for :" + key);
        return "";
    }
    // Any language other than Chinese gets the English text.
    return T().mCurrentLang == engine::SystemLanguage::Chinese ? it->second.zh : it->second.en;
}

bool I18N::isChinese() {
    EnsureLoaded();
    return T().mCurrentLang == engine::SystemLanguage::Chinese;
}

std::shared_ptr<engine::Font> I18N::Font(bool bold) {
    RefreshLanguage();
    return engine::Resources::Load<engine::Font>(bold ? "Font/SourceHanSansSC-Bold" : "Font/simhei");
}

const std::map<std::string, keyValuePair>& I18N::mPromoteGamesDic() {
    EnsureLoaded();
    auto& dic = T()._promoteGamesDic;
    // An empty result is not remembered as final: without settings or entries, the next call tries
    // again. Keys that differ only in case share one entry, and the later one wins.
    if (dic.empty()) {
        SettingAsset* settings = SettingReader::Asset();
        if (settings && settings->PromoteGames)
            for (const keyValuePair& kv : *settings->PromoteGames) dic[Lower(kv.key)] = kv;
    }
    return dic;
}

std::optional<keyValuePair> I18N::GetRandomPromoteGame() {
    std::string channel = Lower(ZNUtils::GetChannelName());
    std::vector<const keyValuePair*> matching;
    // The match is a substring test on lower-case text, so channel "Google" accepts the key
    // "my_google_1". An empty channel name is found in every key and makes all entries candidates.
    for (auto& [key, entry] : mPromoteGamesDic())
        if (Lower(key).find(channel) != std::string::npos) matching.push_back(&entry);
    if (matching.empty()) return std::nullopt;
    int index = engine::Random::Range(0, static_cast<int>(matching.size()));
    return *matching[static_cast<std::size_t>(index)];
}

#pragma once
// The shell's two-language text table, loaded from the built-in text "words" and answered in the
// distribution channel's language; reloaded when that language changes.
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "core/config/WordPair.h"
#include "core/config/keyValuePair.h"
#include "engine/runtime/Application.h"

namespace engine {
class Font;
}

class I18N {
public:
    static std::string Get(const std::string& key);
    static bool isChinese();
    static std::shared_ptr<engine::Font> Font(bool bold);
    static const std::map<std::string, keyValuePair>& mPromoteGamesDic();
    // A fallback promotion entry whose key holds the channel's name, or none.
    static std::optional<keyValuePair> GetRandomPromoteGame();

    // Forgets the loaded table (tests swapping the built-in resources); a new run starts without one anyway.
    static void Reset();

private:
    static void EnsureLoaded();
    static void RefreshLanguage();
    static void LoadWords();
};

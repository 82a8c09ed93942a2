#pragma once
// The process-wide preferences: static calls on the current PreferencesStore. Until a store is set (or after
// it is cleared) they act on a store in memory, so early or test code never finds them missing.
#include "engine/storage/PreferencesStore.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/lua/BindFwd.h"

namespace engine {

class PlayerPrefs {
public:
    static void Bind(engine::lua::ClassBuilder<PlayerPrefs>& c);

    // nullptr goes back to a fresh in-memory store.
    static void SetStore(std::shared_ptr<PreferencesStore> store);
    static std::shared_ptr<PreferencesStore> Store();

    static int GetInt(std::string_view key, int defaultValue = 0) { return Store()->GetInt(key, defaultValue); }
    static void SetInt(std::string_view key, int value) { Store()->SetInt(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store()->GetFloat(key, defaultValue);
    }
    static void SetFloat(std::string_view key, float value) { Store()->SetFloat(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store()->GetString(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) { Store()->SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store()->HasKey(key); }
    static void DeleteKey(std::string_view key) { Store()->DeleteKey(key); }
    static void DeleteAll() { Store()->DeleteAll(); }
    static bool Save(std::string* error = nullptr) { return Store()->Save(error); }
};

} // namespace engine

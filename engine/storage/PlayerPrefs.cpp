/*
 * Holds the one current store of the process and registers the static calls with Lua. The mutex
 * guards just the pointer: callers get their own shared_ptr, so a store replaced during a call
 * stays alive until that call ends.
 */
#include "engine/storage/PlayerPrefs.h"

#include <mutex>
#include <tuple>

#include "engine/lua/ClassBuilder.h"

namespace engine {

namespace {

struct Current {
    std::mutex mutex;
    std::shared_ptr<PreferencesStore> store;
};

Current& State() {
    static Current current;
    return current;
}

} // namespace

void PlayerPrefs::SetStore(std::shared_ptr<PreferencesStore> store) {
    Current& current = State();
    std::lock_guard lock(current.mutex);
    current.store = std::move(store);
}

std::shared_ptr<PreferencesStore> PlayerPrefs::Store() {
    Current& current = State();
    std::lock_guard lock(current.mutex);
    // The new store is kept, not just returned; otherwise a value set by one call would be gone at
    // the next.
    if (!current.store) current.store = std::make_shared<PreferencesStore>();
    return current.store;
}

void PlayerPrefs::Bind(lua::ClassBuilder<PlayerPrefs>& c) {
    // A function pointer carries no default arguments, so a lambda supplies the one-argument form,
    // where a missing key gives 0.
    c.Static("GetInt", [](std::string_view key) { return GetInt(key); });
    c.Static("GetInt", &PlayerPrefs::GetInt);
    c.Static("SetInt", &PlayerPrefs::SetInt);
    c.Static("GetFloat", [](std::string_view key) { return GetFloat(key); });
    c.Static("GetFloat", &PlayerPrefs::GetFloat);
    c.Static("SetFloat", &PlayerPrefs::SetFloat);
    c.Static("GetString", [](std::string_view key) { return GetString(key); });
    c.Static("GetString", &PlayerPrefs::GetString);
    c.Static("SetString", &PlayerPrefs::SetString);
    c.Static("HasKey", &PlayerPrefs::HasKey);
    c.Static("DeleteKey", &PlayerPrefs::DeleteKey);
    c.Static("DeleteAll", &PlayerPrefs::DeleteAll);
    // (ok, the reason it failed or "").
    c.Static("Save", [] {
        std::string error;
        bool ok = Save(&error);
        return std::make_tuple(ok, error);
    });
}

} // namespace engine

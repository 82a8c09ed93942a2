#include "engine/storage/PlayerPrefs.h"

#include <mutex>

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
    if (!current.store) current.store = std::make_shared<PreferencesStore>();
    return current.store;
}

} // namespace engine

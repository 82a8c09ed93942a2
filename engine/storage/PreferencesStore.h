#pragma once
// Typed key-value preferences kept in memory and saved to one SQLite file.
//
// Durability: Set*/Delete* change memory only; Save() writes every change since the last successful save in
// one SQLite transaction (rollback journal, synchronous=FULL), so the file holds either all of it or none of
// it, also when the process dies or the disk fills half-way. A failed save keeps the changes pending for the
// next one. Closing (or destroying) the store drops unsaved changes, as a killed app would.
//
// A file that cannot serve as the store is handled by what went wrong:
// - damaged (not a database, failed integrity check, unusable table): logged, moved aside to
//   "<name>.corrupt-<UTC time>" (with its journal) so that nothing is lost or silently overwritten, and a
//   fresh file takes its place; the store starts empty and saves normally;
// - unreachable (no permission, a folder in the way, locked, I/O error): logged, the file is left alone and the
//   store runs in memory only; Save() then answers false and the changes are lost at exit.
//
// Main-thread use is the rule; every member locks, so other threads may read at the same time.
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class PreferencesStore {
public:
    // An empty store in memory; Save() has nothing to write and succeeds.
    PreferencesStore();
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // Closes the current file (dropping unsaved changes) and loads the one at `path`, creating it and its
    // folder when missing. True when the store is backed by the file; false when it runs in memory (see above).
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsPersistent() const;
    std::filesystem::path Path() const;

    // A key holding another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Setting replaces the key's value and type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    std::vector<std::string> Keys() const;

    // True once every change is durable (or when the store is in memory by construction).
    bool Save(std::string* error = nullptr);
    bool HasUnsavedChanges() const;

private:
    using Value = std::variant<int, float, std::string>;

    bool OpenFile(const std::filesystem::path& path, bool& damaged, std::string& error);
    bool LoadAll(std::string& error);
    bool SaveLocked(std::string& error);
    void Set(std::string_view key, Value value);
    void CloseLocked();

    mutable std::mutex m_mutex;
    std::map<std::string, Value, std::less<>> m_values;
    std::set<std::string, std::less<>> m_changed; // keys whose row must be rewritten (or removed when absent)
    bool m_clearAll = false;                       // DeleteAll happened: the table is emptied first
    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
    bool m_wantedFile = false; // Open was asked for a file; without one, Save fails instead of pretending
};

} // namespace engine

/*
 * Serves typed preferences from memory and writes them to an SQLite table on Save. Open loads the
 * table into m_values, which answers the reads; changes also note their key in m_changed, or set
 * m_clearAll for a full wipe, and Save replays those notes in one transaction. A damaged file is
 * renamed aside and a new one started, while a file that cannot be used leaves the store working
 * in memory. CloseLocked, OpenFile, LoadAll and SaveLocked expect m_mutex to be held by their
 * caller.
 */
#include "engine/storage/PreferencesStore.h"

#include "engine/runtime/Log.h"
#include "engine/storage/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <sqlite3.h>
#include <system_error>

namespace engine {

namespace {

// These numbers are stored in the type column, so changing one would make existing files read
// wrongly.
enum ValueType { TYPE_INT = 0, TYPE_FLOAT = 1, TYPE_STRING = 2 };

// How long SQLite keeps retrying a lock held by another connection before it answers SQLITE_BUSY.
constexpr int BUSY_TIMEOUT_MS = 2000;

// Results that say the bytes are not a usable store, as opposed to the file being out of reach.
bool IsDamage(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xFF is 11, SQLITE_CORRUPT.
    int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Finalises the statement on every way out of a scope. A failed prepare leaves the handle null,
// which sqlite3_finalize accepts.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// Runs a statement that returns no rows we need; answers the SQLite result code.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Joins the general text for the code with the connection's own message when the two differ. It
// has to run before the connection is closed or used again, since the detail describes the latest
// call.
std::string DbError(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    const char* detail = db ? sqlite3_errmsg(db) : nullptr;
    if (detail && text != detail) text += std::string(" (") + detail + ")";
    return text;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

// Moves the damaged file and its journals aside under one fresh name; answers that name, or empty on failure.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error) {
    std::string base = path.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path aside = base;
    std::error_code ec;
    // The stamp counts whole seconds, so a second move within the same second takes "-1", then
    // "-2". The search matters because rename would replace an existing file.
    for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        error = std::string("cannot move it aside: ") + std::strerror(errno);
        return {};
    }
    // A journal left under the old name could be taken by SQLite as belonging to the new database
    // there. Keeping the same suffixes lets the files still match the database that was moved.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = path.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::rename(side.c_str(), (aside.string() + suffix).c_str());
    }
    AtomicFile::SyncFolder(path.parent_path());
    return aside;
}

} // namespace

PreferencesStore::PreferencesStore() = default;

// Closing does not save: changes made since the last successful Save are lost with the store.
PreferencesStore::~PreferencesStore() {
    std::lock_guard lock(m_mutex);
    CloseLocked();
}

// A null m_db is what marks the store as memory-only to the other methods, so it is reset together
// with the close.
void PreferencesStore::CloseLocked() {
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void PreferencesStore::Close() {
    std::lock_guard lock(m_mutex);
    CloseLocked();
    m_values.clear();
    m_changed.clear();
    m_clearAll = false;
    // With no file wanted any more, a later Save counts as a success instead of reporting a
    // missing file.
    m_wantedFile = false;
    m_path.clear();
}

bool PreferencesStore::IsPersistent() const {
    std::lock_guard lock(m_mutex);
    return m_db != nullptr;
}

std::filesystem::path PreferencesStore::Path() const {
    std::lock_guard lock(m_mutex);
    return m_path;
}

// Drops the previous contents, unsaved changes included, then tries the file. After a false result
// the store still takes reads and writes, but Save fails.
bool PreferencesStore::Open(const std::filesystem::path& path) {
    std::lock_guard lock(m_mutex);
    CloseLocked();
    m_values.clear();
    m_changed.clear();
    m_clearAll = false;
    m_path = path;
    // Set before anything can fail, so that Save can tell a file that could not be opened from a
    // store that never had one.
    m_wantedFile = true;

    const std::string name = path.string();
    std::error_code ec;
    // A bare file name has no parent folder to create, and ec then stays clear.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        Log::Error("PreferencesStore: cannot create the folder of " + name + ": " + ec.message() +
                   "; preferences are kept in memory only");
        return false;
    }
    bool damaged = false;
    std::string error;
    if (OpenFile(path, damaged, error)) return true;
    // A file that is locked, out of reach or read-only may be perfectly good, so it stays where it
    // is; only damage leads to moving it.
    if (!damaged) {
        Log::Error("PreferencesStore: cannot use " + name + ": " + error + "; preferences are kept in memory only");
        return false;
    }
    m_values.clear();
    std::string moveError;
    std::filesystem::path aside = MoveAside(path, moveError);
    if (aside.empty()) {
        Log::Error("PreferencesStore: " + name + " is damaged (" + error + ") and " + moveError +
                   "; preferences are kept in memory only");
        return false;
    }
    Log::Error("PreferencesStore: " + name + " is damaged (" + error + "); kept as " + aside.string() +
               ", starting with empty preferences");
    // The old name is free now, so this creates an empty database. There is no third try.
    if (OpenFile(path, damaged, error)) return true;
    Log::Error("PreferencesStore: cannot create " + name + ": " + error + "; preferences are kept in memory only");
    return false;
}

// Opens, checks and loads the file. On success m_db owns the connection; on failure the connection
// is closed, m_db is null and `damaged` tells Open whether moving the file aside makes sense.
bool PreferencesStore::OpenFile(const std::filesystem::path& path, bool& damaged, std::string& error) {
    damaged = false;
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a connection even when opening fails, so it is closed here too,
    // after its message has been read. sqlite3_close_v2 is needed because the check statement
    // below may still be alive at that moment; the close then completes once it is finalised.
    auto fail = [&](int result) {
        error = DbError(db, result);
        damaged = IsDamage(result);
        sqlite3_close_v2(db);
        m_db = nullptr;
        return false;
    };
    if (code != SQLITE_OK) return fail(code);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    // The first statements read the header, so a file that is no database fails here (and a journal left by a
    // save that was cut short is rolled back here, restoring the last complete save).
    if ((code = Exec(db, "PRAGMA journal_mode=DELETE")) != SQLITE_OK) return fail(code);
    if ((code = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(code);
    {
        // The scope ends the check statement before the table is created. A healthy database
        // answers a single row, "ok"; otherwise the rows describe the problems, and the first
        // becomes the error text.
        Statement check;
        code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.handle, nullptr);
        if (code != SQLITE_OK) return fail(code);
        code = sqlite3_step(check.handle);
        if (code != SQLITE_ROW) return fail(code);
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.handle, 0));
        if (!verdict || std::string_view(verdict) != "ok") {
            error = std::string("integrity check: ") + (verdict ? verdict : "no answer");
            damaged = true;
            sqlite3_close_v2(db);
            return false;
        }
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Readable but not writable: keep what it says, but do not pretend saves will land.
        m_db = db;
        // LoadAll reads through m_db, hence the brief assignment. The loaded values stay readable
        // after the close, and `damaged` stays false so the file is not moved.
        LoadAll(error);
        sqlite3_close_v2(db);
        m_db = nullptr;
        error = "the file is read-only";
        return false;
    }
    // An existing table named prefs is left as it is, whatever its columns; the load below is what
    // notices a mismatch.
    code = Exec(db,
                "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                "WITHOUT ROWID");
    if (code != SQLITE_OK) return fail(code);
    m_db = db;
    if (!LoadAll(error)) {
        // The table is there but of another shape: not ours to interpret.
        damaged = true;
        // Rows read before the failure must not leak into the fresh store that Open starts next.
        m_values.clear();
        sqlite3_close_v2(db);
        m_db = nullptr;
        return false;
    }
    return true;
}

bool PreferencesStore::LoadAll(std::string& error) {
    Statement select;
    int code = sqlite3_prepare_v2(m_db, "SELECT key, type, value FROM prefs", -1, &select.handle, nullptr);
    if (code != SQLITE_OK) {
        error = DbError(m_db, code);
        return false;
    }
    while ((code = sqlite3_step(select.handle)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 0));
        // The byte count is asked for after the text, so it is the length of the UTF-8 form, and a
        // zero byte inside the key does not cut it short.
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select.handle, 0)));
        switch (sqlite3_column_int(select.handle, 1)) {
        case TYPE_INT:
            m_values[key] = static_cast<int>(sqlite3_column_int64(select.handle, 2));
            break;
        case TYPE_FLOAT:
            // SQLite stores a NaN as NULL.
            m_values[key] = sqlite3_column_type(select.handle, 2) == SQLITE_NULL
                                ? std::numeric_limits<float>::quiet_NaN()
                                : static_cast<float>(sqlite3_column_double(select.handle, 2));
            break;
        case TYPE_STRING: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 2));
            m_values[key] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select.handle, 2)));
            break;
        }
        // The row is neither loaded nor noted as changed, so later saves leave it in the file
        // unless DeleteAll was called or the key is set again.
        default:
            Log::Warning("PreferencesStore: skipping key '" + key + "' of unknown type");
        }
    }
    if (code != SQLITE_DONE) {
        error = DbError(m_db, code);
        return false;
    }
    return true;
}

int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    // No conversion between types: a key holding the float 1.0 answers the default here, although
    // HasKey says true.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

void PreferencesStore::Set(std::string_view key, Value value) {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    // Noted even when the new value equals the old one, so the next Save writes it again.
    m_changed.emplace(key);
}

void PreferencesStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferencesStore::SetFloat(std::string_view key, float value) { Set(key, value); }
// The text is copied, so the caller's view need not outlive the call.
void PreferencesStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PreferencesStore::HasKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_values.find(key) != m_values.end();
}

void PreferencesStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    // Deleting an absent key notes nothing and so creates no unsaved change.
    if (it == m_values.end()) return;
    m_values.erase(it);
    m_changed.emplace(key);
}

void PreferencesStore::DeleteAll() {
    std::lock_guard lock(m_mutex);
    m_values.clear();
    // Earlier notes are pointless once the whole table is to be emptied; keys set after this are
    // noted afresh and written after the wipe.
    m_changed.clear();
    m_clearAll = true;
}

std::vector<std::string> PreferencesStore::Keys() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    keys.reserve(m_values.size());
    for (const auto& [key, value] : m_values) keys.push_back(key);
    return keys;
}

bool PreferencesStore::HasUnsavedChanges() const {
    std::lock_guard lock(m_mutex);
    return m_clearAll || !m_changed.empty();
}

// Holds the lock through the disk work, so other calls on the store wait for it. `error` is
// written only on failure.
bool PreferencesStore::Save(std::string* error) {
    std::lock_guard lock(m_mutex);
    std::string text;
    if (SaveLocked(text)) return true;
    if (error) *error = text;
    // Without a connection the failure was already logged by Open, so repeated saves do not log it
    // again.
    if (m_db) Log::Warning("PreferencesStore: save to " + m_path.string() + " failed: " + text);
    return false;
}

bool PreferencesStore::SaveLocked(std::string& error) {
    if (!m_db) {
        // A store that never asked for a file has nowhere to write, so its changes count as saved.
        if (!m_wantedFile) {
            m_changed.clear();
            m_clearAll = false;
            return true;
        }
        error = "no usable file at " + m_path.string() + "; preferences are in memory only";
        return false;
    }
    if (m_changed.empty() && !m_clearAll) return true;

    // The error text is taken first because a rollback would replace the connection's message.
    // Autocommit is off only inside a transaction, so a failed BEGIN triggers no rollback.
    auto failed = [&](int code) {
        error = DbError(m_db, code);
        if (!sqlite3_get_autocommit(m_db)) Exec(m_db, "ROLLBACK");
        return false;
    };
    // Takes the write lock at the start, so a competing writer is met here rather than halfway
    // through the changes.
    int code = Exec(m_db, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return failed(code);
    // The wipe goes before the single keys: after DeleteAll and SetInt("a", 5), the table is
    // emptied and then receives only a.
    if (m_clearAll && (code = Exec(m_db, "DELETE FROM prefs")) != SQLITE_OK) return failed(code);
    {
        Statement upsert, remove;
        code = sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                                  &upsert.handle, nullptr);
        if (code != SQLITE_OK) return failed(code);
        code = sqlite3_prepare_v2(m_db, "DELETE FROM prefs WHERE key = ?1", -1, &remove.handle, nullptr);
        if (code != SQLITE_OK) return failed(code);
        for (const std::string& key : m_changed) {
            auto it = m_values.find(key);
            // The current state decides, not the history: SetInt("a", 5) followed by
            // DeleteKey("a") leaves a absent from m_values, so its row is deleted. If the row
            // never existed, the delete matches nothing and still succeeds.
            sqlite3_stmt* statement = it == m_values.end() ? remove.handle : upsert.handle;
            // SQLite refuses new bindings on a statement that has been stepped until it is reset.
            sqlite3_reset(statement);
            // SQLITE_STATIC makes SQLite use the bytes in place. That holds because the lock keeps
            // m_changed and m_values unchanged until the step is done.
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (it != m_values.end()) {
                const Value& value = it->second;
                if (const int* i = std::get_if<int>(&value)) {
                    sqlite3_bind_int(statement, 2, TYPE_INT);
                    sqlite3_bind_int64(statement, 3, *i);
                } else if (const float* f = std::get_if<float>(&value)) {
                    sqlite3_bind_int(statement, 2, TYPE_FLOAT);
                    sqlite3_bind_double(statement, 3, *f);
                } else {
                    const std::string& s = std::get<std::string>(value);
                    sqlite3_bind_int(statement, 2, TYPE_STRING);
                    sqlite3_bind_text(statement, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                }
            }
            code = sqlite3_step(statement);
            if (code != SQLITE_DONE) return failed(code);
        }
    }
    code = Exec(m_db, "COMMIT");
    if (code != SQLITE_OK) return failed(code);
    // Forgotten only after the commit, so a failed save keeps its notes and the next Save tries
    // them again.
    m_changed.clear();
    m_clearAll = false;
    return true;
}

} // namespace engine

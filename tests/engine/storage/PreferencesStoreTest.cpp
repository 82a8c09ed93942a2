/*
 * Tests the SQLite-backed preferences on real files. Setters and deletes change memory at once and
 * stay pending until Save writes them in one transaction; closing without Save drops them. To see
 * what reached the disk, the tests open a second store on the same path. Others obstruct the file
 * with a trigger, a killed process, garbage or a folder, and check that old values or foreign data
 * survive. The last one covers PlayerPrefs, whose static calls go to whichever store is current.
 */
#include "engine/runtime/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "StorageTestSupport.h"
#include "tests/support/LogCapture.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <limits>
#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using engine::PlayerPrefs;
using engine::PreferencesStore;
using storage_test::TempFolder;

class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        // Without a temp folder there is no place for the file; a fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_FALSE(temp.Path().empty());
        path = temp / "persistent" / "prefs.db";
    }
    // A second store on the same file sees exactly what was saved.
    std::unique_ptr<PreferencesStore> Reopen() {
        auto store = std::make_unique<PreferencesStore>();
        EXPECT_TRUE(store->Open(path));
        return store;
    }

    TempFolder temp;
    std::filesystem::path path;
};

TEST_F(PreferencesStoreTest, SavedValuesReadBackAfterReopenAndUnsavedOnesDoNot) {
    {
        PreferencesStore store;
        ASSERT_TRUE(store.Open(path)); // folder and file are created
        store.SetInt("isSound2DMute", 1);
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetFloat("volume", 0.75f);
        // SQLite turns a NaN bound as a REAL into NULL, so NaN needs its own check that it comes
        // back as a float and not as the default.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        store.SetString("name", "caf\xc3\xa9 \xe4\xb8\xad");
        store.SetString("bytes", std::string("a\0b", 3));
        store.SetString("empty", "");
        EXPECT_TRUE(store.HasUnsavedChanges());
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
        store.SetInt("unsaved", 5);
        store.SetInt("isSound2DMute", 0);
    } // closing drops what was not saved
    auto store = Reopen();
    EXPECT_EQ(store->GetInt("isSound2DMute"), 1);
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetFloat("volume"), 0.75f);
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    EXPECT_EQ(store->GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->GetString("name"), "caf\xc3\xa9 \xe4\xb8\xad");
    EXPECT_EQ(store->GetString("bytes"), std::string("a\0b", 3));
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_FALSE(store->HasKey("unsaved"));
    EXPECT_EQ(store->Keys().size(), 8u);
}

TEST_F(PreferencesStoreTest, ReadsAreTyped) {
    PreferencesStore store; // in memory: typing does not depend on the file
    store.SetInt("i", 7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "12");
    // A getter answers only for a value stored with its own type and otherwise gives the default:
    // 2.5 is not cut to 2, and the string 12 is not parsed.
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    } cases[] = {
        {"i", 7, -1.0f, "dflt"},
        {"f", -1, 2.5f, "dflt"},
        {"s", -1, -1.0f, "12"},
        {"missing", -1, -1.0f, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "dflt"), c.asString);
    }
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
    store.SetString("i", "now text"); // setting replaces the type
    EXPECT_EQ(store.GetInt("i", -1), -1);
    EXPECT_EQ(store.GetString("i"), "now text");
}

TEST_F(PreferencesStoreTest, DeleteKeyAndDeleteAllReachTheFile) {
    {
        PreferencesStore store;
        ASSERT_TRUE(store.Open(path));
        for (const char* key : {"a", "b", "c"}) store.SetInt(key, 1);
        ASSERT_TRUE(store.Save());
        store.DeleteKey("a");
        store.DeleteKey("never-there");
        ASSERT_TRUE(store.Save());
    }
    {
        auto store = Reopen();
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->HasKey("b"));
        // Not saved yet: b disappears from memory at once. The save below must clear the old rows
        // before it writes d, or d would be lost as well.
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("b"));
        store->SetInt("d", 4); // set after DeleteAll survives it
        ASSERT_TRUE(store->Save());
    }
    auto store = Reopen();
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"d"});
    EXPECT_EQ(store->GetInt("d"), 4);
}

// A transaction that fails after part of it was written: nothing of it may land, and the changes stay
// pending so that the next save can still deliver them.
TEST_F(PreferencesStoreTest, FailedSaveKeepsPreviousValuesAndRetriesLater) {
    PreferencesStore store;
    ASSERT_TRUE(store.Open(path));
    for (int i = 0; i < 50; ++i) store.SetInt("key" + std::to_string(i), 1);
    ASSERT_TRUE(store.Save());

    sqlite3* other = nullptr;
    // A trigger is part of the database itself, so one created over this second connection also
    // fires for the store's inserts.
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Rows are written in key order, so all the "key..." rows are in before "poison" aborts the transaction.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (int i = 0; i < 50; ++i) store.SetInt("key" + std::to_string(i), 2);
    store.SetInt("poison", 2);
    std::string error;
    EXPECT_FALSE(store.Save(&error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("key0"), 2); // memory keeps the new values
    {
        auto reader = Reopen();
        for (int i = 0; i < 50; ++i) ASSERT_EQ(reader->GetInt("key" + std::to_string(i)), 1) << i;
        EXPECT_FALSE(reader->HasKey("poison"));
    }

    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // No setter is called again: the changes kept from the failed save are what gets written.
    ASSERT_TRUE(store.Save());
    auto reader = Reopen();
    EXPECT_EQ(reader->GetInt("key49"), 2);
    EXPECT_EQ(reader->GetInt("poison"), 2);
}

// The process dies while its save is writing the database file. The next open must find the last save
// whole: every key of one generation, never a mix.
TEST_F(PreferencesStoreTest, ProcessKilledMidSaveLeavesLastSaveWhole) {
    constexpr int KEYS = 3000;
    // Large enough that the transaction spills into the database file before it commits.
    // Built by appending: g++ 12 warns falsely on a one-letter literal + std::string in optimised builds.
    auto value = [](int generation, int key) {
        // value(2, 42) is g2:42 followed by 1500 v's, so a row shows which save and which key it
        // belongs to.
        std::string text(1, 'g');
        text += std::to_string(generation);
        text += ':';
        text += std::to_string(key);
        text.append(1500, 'v');
        return text;
    };
    auto name = [](int key) {
        std::string text(1, 'k');
        text += std::to_string(key);
        return text;
    };
    // The pipes fix the order: the child saves once and reports, the parent sets its watch, then
    // tells the child to start the second save.
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        // Opened after the fork, since an SQLite connection must not be carried into a child
        // process.
        PreferencesStore store;
        // The child leaves through _exit, which skips destructors and the rest of the test run;
        // otherwise it could go on to other tests and clean up the temp folder that the parent
        // still uses. The codes 3, 4 and 5 mark the step that failed.
        if (!store.Open(path)) ::_exit(3);
        for (int k = 0; k < KEYS; ++k) store.SetString(name(k), value(1, k));
        if (!store.Save()) ::_exit(4);
        char go = 0;
        if (::write(fromChild[1], "A", 1) != 1 || ::read(toChild[0], &go, 1) != 1) ::_exit(5);
        for (int k = 0; k < KEYS; ++k) store.SetString(name(k), value(2, k));
        store.Save();
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    char saved = 0;
    // If the child exits early its end of the pipe closes, and read returns 0 instead of hanging.
    // This depends on the parent having closed its own write end above.
    ASSERT_EQ(::read(fromChild[0], &saved, 1), 1) << "the child could not make its first save";

    int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Set after the first save, whose writes must not count, and on the database file itself, as
    // the journal is written earlier.
    ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_MODIFY), 0);
    ASSERT_EQ(::write(toChild[1], "G", 1), 1);
    pollfd events{watch, POLLIN, 0};
    // Waits for the child's first write into the database file, then kills it on the spot.
    ASSERT_EQ(::poll(&events, 1, 60000), 1) << "the second save never touched the file";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(watch);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    // A child that ended by itself was not cut short, and the checks below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save finished before the kill landed";

    // Looked up before reopening, because SQLite rolls back from a leftover journal and removes it
    // when the database is next read.
    const bool interrupted = std::filesystem::exists(path.string() + "-journal");
    auto store = Reopen();
    ASSERT_EQ(store->Keys().size(), static_cast<std::size_t>(KEYS));
    // Three characters are enough for the generation; g2 is accepted too, since the kill may land
    // after the commit. The digit is later taken from position 1, which works for one-digit
    // generations.
    const std::string first = store->GetString("k0").substr(0, 3);
    ASSERT_TRUE(first == "g1:" || first == "g2:") << first;
    if (interrupted) {
        EXPECT_EQ(first, "g1:") << "a cut-short save must roll back to the last complete one";
    }
    for (int k = 0; k < KEYS; ++k) {
        const std::string expected = value(first[1] - '0', k);
        ASSERT_EQ(store->GetString(name(k)), expected) << "key " << k << " is of another save";
    }
}

TEST_F(PreferencesStoreTest, DamagedFileIsKeptAsideAndAFreshOneTakesItsPlace) {
    const std::string garbage = "this is not a database, but someone's data " + std::string(5000, '#');
    ASSERT_TRUE(engine::AtomicFile::Write(path, garbage));
    test_support::LogCapture capture;
    PreferencesStore store;
    EXPECT_TRUE(store.Open(path));
    const auto errors = capture.Errors();
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.Keys().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged"), std::string::npos) << errors[0];

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::AtomicFile::Read(aside[0]), garbage);

    store.SetInt("fresh", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Reopen()->GetInt("fresh"), 1);
}

TEST_F(PreferencesStoreTest, UnreachableFileRunsInMemoryAndLeavesThePathAlone) {
    // Turns the database path into a folder with content, which can be neither opened as a file
    // nor removed as an empty folder.
    std::filesystem::create_directories(path / "someone-elses");
    PreferencesStore store;
    EXPECT_FALSE(store.Open(path)); // a folder is in the way
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("a", 1);
    EXPECT_EQ(store.GetInt("a"), 1);
    std::string error;
    EXPECT_FALSE(store.Save(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(path / "someone-elses"));
}

TEST_F(PreferencesStoreTest, ReadersOnOtherThreadsSeeWholeValues) {
    PreferencesStore store;
    ASSERT_TRUE(store.Open(path));
    // Set before the reader starts, or its first read would find no dash and count as torn.
    store.SetString("pair", "0-0");
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        // Both halves are written equal, so a mix such as 12-13 reveals a torn read.
        while (!done) {
            std::string v = store.GetString("pair");
            auto dash = v.find('-');
            if (dash == std::string::npos || v.substr(0, dash) != v.substr(dash + 1)) ++torn;
        }
    });
    for (int i = 1; i <= 200; ++i) {
        store.SetString("pair", std::to_string(i) + "-" + std::to_string(i));
        if (i % 50 == 0) store.Save();
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(PreferencesStoreTest, PlayerPrefsActsOnTheCurrentStore) {
    PlayerPrefs::SetStore(nullptr);
    PlayerPrefs::SetInt("early", 3); // no store set yet: an in-memory one takes the call
    EXPECT_EQ(PlayerPrefs::GetInt("early"), 3);
    EXPECT_TRUE(PlayerPrefs::Save());

    auto file = std::make_shared<PreferencesStore>();
    ASSERT_TRUE(file->Open(path));
    // Values are not carried over from the in-memory store: early is gone afterwards.
    PlayerPrefs::SetStore(file);
    EXPECT_EQ(PlayerPrefs::Store(), file);
    EXPECT_FALSE(PlayerPrefs::HasKey("early"));
    PlayerPrefs::SetInt("isSound2DMuteBackground", 1);
    PlayerPrefs::SetFloat("speed", 1.25f);
    PlayerPrefs::SetString("lang", "en");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Reopen()->GetInt("isSound2DMuteBackground"), 1);
    PlayerPrefs::DeleteKey("lang");
    EXPECT_EQ(PlayerPrefs::GetString("lang", "zh"), "zh");
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefs::GetFloat("speed"), 0.0f);

    // Null drops the file store, and the next call works on a different one that lacks its keys.
    PlayerPrefs::SetStore(nullptr);
    EXPECT_NE(PlayerPrefs::Store(), file);
    EXPECT_FALSE(PlayerPrefs::HasKey("isSound2DMuteBackground"));
}

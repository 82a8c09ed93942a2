#pragma once
// A run with a settings record naming the game "Shop" and the preferences in a real file, which a test can
// close unsaved (as a killed app would) and open again.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "boutique/model/GameDataManager.h"
#include "boutique/model/IMovableDecoration.h"
#include "boutique/model/MannequinData.h"
#include "core/config/SettingReader.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

namespace boutiquetest {

inline const std::string G = "Shop";
inline std::string KindKey(const char* kind) { return G + "-DecorationData-" + kind; }

class SavedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        SettingReader::ResetCache();
        engine::Resources::Register("SettingAsset", std::make_shared<engine::DataAsset>(
                                                        "SettingAsset", nlohmann::ordered_json::parse(R"({"GameName": "Shop"})")));
        OpenStore();
    }
    void TearDown() override {
        engine::PlayerPrefs::SetStore(nullptr);
        SettingReader::ResetCache();
    }
    void OpenStore() {
        store = std::make_shared<engine::PreferencesStore>();
        ASSERT_TRUE(store->Open(PrefsPath()));
        engine::PlayerPrefs::SetStore(store);
    }
    // Drops what was not saved, as a kill would, and reads the file again.
    void Reopen() {
        store->Close();
        OpenStore();
    }
    std::filesystem::path PrefsPath() const { return folder / "prefs.sqlite"; }
    std::string Text(const std::string& key, const std::string& missing = "<missing>") const {
        return engine::PlayerPrefs::GetString(key, missing);
    }
    GameDataManager::RecordTable& Table(GameDataManager& m, GameDataManager::EDecorationType kind) {
        GameDataManager::RecordTable* t = m.TableOf(kind);
        EXPECT_NE(t, nullptr);
        static GameDataManager::RecordTable none;
        return t ? *t : none;
    }

    test_support::LogCapture log;
    test_support::TempFolder folder{"savedgame"};
    engine::Runtime rt;
    std::shared_ptr<engine::PreferencesStore> store;
};

// A placed decoration object as the model sees it.
class FakeDecoration : public IMovableDecoration {
public:
    explicit FakeDecoration(std::shared_ptr<MannequinData> r) : kind(GameDataManager::EDecorationType::Mannequin), mannequin(r), movable(r) {}
    explicit FakeDecoration(std::shared_ptr<MovableDecorationData> r)
        : kind(GameDataManager::EDecorationType::MovableDecoration), movable(std::move(r)) {}
    GameDataManager::EDecorationType DecorationType() const override { return kind; }
    std::shared_ptr<MovableDecorationData> MovableRecord() const override {
        return kind == GameDataManager::EDecorationType::Mannequin ? nullptr : movable;
    }
    std::shared_ptr<MannequinData> MannequinRecord() const override { return mannequin; }

    GameDataManager::EDecorationType kind;
    std::shared_ptr<MannequinData> mannequin;
    std::shared_ptr<MovableDecorationData> movable;
};

// Runs the rest of a test under a locale whose decimal point is ',' when one is installed.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) {
                m_active = true;
                return;
            }
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool Active() const { return m_active; }

private:
    std::string m_old;
    bool m_active = false;
};

} // namespace boutiquetest

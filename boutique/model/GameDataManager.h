#pragma once
// The boutique game's saved state: the coin total, the records of every decoration on the shop floor per kind,
// the story-guest flags, the record chosen for the dress-up scene and the decorate-mode switch. It lives in the
// preferences under keys that begin with the settings' game name, read at each access.
//
// Durability: every setter and the first-run texts end with PlayerPrefs::Save; SaveDecorationData writes all
// kinds and then saves once, so the store's transaction holds every kind or none.
//
// One model per run (Singleton): Instance creates it, publishes it and then loads it (InitGameData), so record
// code that reaches Instance while loading finds it. A model made by its constructor starts unloaded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/Singleton.h"
#include "engine/lua/BindFwd.h"
#include "engine/lua/OrderedMap.h"
#include "engine/runtime/Event.h"

class DecorationData;
class MovableDecorationData;
class MannequinData;
class IMovableDecoration;

class GameDataManager : public Singleton<GameDataManager> {
public:
    enum class EItemType : std::int32_t {
        None = 0,
        Dress = 1,
        Clothes = 2,
        Pants = 3,
        Coat = 4,
        Shoes = 5,
        Hair = 6,
        Headwear = 7,
        Handwear = 8,
        Necklace = 9,
        Earring = 10,
        Makeup = 11,
        Overflow = 12,
    };
    enum class EDecorationType : std::int32_t {
        None = 0,
        Mannequin = 1,
        MovableDecoration = 2,
        Ground = 3,
        Wall = 4,
        Overflow = 5,
    };
    // One kind's records keyed by the text each was last saved under, in load order, then in order of addition.
    // Two records with one text are both kept (a lookup by the text answers the first).
    using RecordTable = engine::lua::OrderedMap<std::string, std::shared_ptr<DecorationData>>;

    static void Bind(engine::lua::ClassBuilder<GameDataManager>& c);

    GameDataManager();
    ~GameDataManager() override;
    // Loads the game data (Instance runs it once, after publishing the model).
    void Init() override { InitGameData(); }
    void Dispose() override {}

    // Fields, in declaration order.
    engine::Event<int> OnPreCoinValueChange;   // the requested total minus the cached one, before it is stored
    engine::Event<int> OnAfterCoinValueChange; // the same difference, after the total is stored
    std::function<void(const std::string&)> CallLuaPlaySoundEffect; // set by the scripts; called with a sound key
    bool IsDecorating = false;
    engine::lua::OrderedMap<EDecorationType, std::shared_ptr<RecordTable>> DecorationDataDic;
    std::vector<std::shared_ptr<MovableDecorationData>> TemporaryAddMovableDecorationDataList;
    std::vector<std::shared_ptr<MovableDecorationData>> TemporaryRemoveMovableDecorationDataList;
    std::vector<std::shared_ptr<MannequinData>> MannequinDataList;

private:
    std::shared_ptr<MannequinData> m_curSelectedMannequinData;
    std::string m_selectedStoryGuestKey;
    bool m_isEnterDressScene = false;
    bool m_isOperatedStoryGuest = false;
    bool m_willGetGift = false;
    int m_coin = 0;

public:
    std::vector<int> MagnificenceSeparatrixes{400, 800};
    std::vector<int> EachMagnificenceRegionCanGetCoinNumbers{1, 2, 3};

    // Properties.
    int Coin();
    void SetCoin(int value);
    std::string SelectedStoryGuestKey();
    void SetSelectedStoryGuestKey(const std::string& value);
    bool IsEnterDressScene();
    void SetIsEnterDressScene(bool value);
    bool IsOperatedStoryGuest();
    void SetIsOperatedStoryGuest(bool value);
    bool WillGetGift();
    // Either value also marks the story guest as served.
    void SetWillGetGift(bool value);
    // A fresh record for "P001:Mannequin:001" when none is chosen; kept as the chosen one.
    std::shared_ptr<MannequinData> CurSelectedMannequinData();
    void SetCurSelectedMannequinData(std::shared_ptr<MannequinData> record);

    // Loads the four kinds; writes the first-run text of a kind whose key is missing. A saved piece that does
    // not read is skipped with an error, after the kind's text is kept under its key + "-Damaged"; a kind with
    // no readable piece loads its first-run records. A second call is ignored with a warning.
    void InitGameData();
    bool IsLoaded() const { return m_loaded; }
    // Decorate mode only: registers a newly placed decoration's record, unregisters a deleted one's.
    void AddMovableDecoration(IMovableDecoration* decoration);
    void RemoveMovableDecoration(IMovableDecoration* decoration);
    // Re-keys every record whose text changed (in its place) and writes the kinds, then saves once and clears
    // the decorating lists. An empty ground or wall table writes nothing.
    void SaveDecorationData();
    void ClearTemporaryData();
    // Coins earned by one sale of the mannequin's outfit.
    int CalculateGetCoin(const MannequinData& record) const;

    static EItemType CastNumberToEItemType(int n);
    static int CastEItemTypeToNumber(EItemType type) { return static_cast<int>(type); }
    static EDecorationType CastNumberToEDecorationType(int n);
    static int CastEDecorationTypeToNumber(EDecorationType type) { return static_cast<int>(type); }
    // Exact member names from Dress to Makeup, else None.
    static EItemType GetEItemTypeByString(std::string_view name);
    // Exact member names from Mannequin to Wall, else None.
    static EDecorationType GetEDecorationTypeByString(std::string_view name);
    static const char* NameOf(EDecorationType type);

    // The settings' game name, read now; the prefix of every key.
    static std::string GameName();
    // G + "-DecorationData-" + the kind's member name.
    static std::string DecorationKey(EDecorationType kind);
    // The record text a kind starts with on a fresh install.
    static const char* FirstRunText(EDecorationType kind);

    // The kind's table, or null when the scripts took it away.
    RecordTable* TableOf(EDecorationType kind);

private:
    void LoadKind(EDecorationType kind, bool& wrote);
    void WriteFlag(const char* suffix, bool value, bool& cache);
    bool ReadFlag(const char* suffix, bool& cache);

    bool m_loaded = false;
};

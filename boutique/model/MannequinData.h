#pragma once
// The saved record of a mannequin: the movable record's seven fields, its suits and coins and the two points
// where customers stop (11 fields); when it wears an outfit, also the outfit's item keys joined by ',', the
// outfit picture's path and its magnificence (14 fields).
#include <string>

#include "boutique/model/GameDataManager.h"
#include "boutique/model/MovableDecorationData.h"
#include "engine/lua/OrderedMap.h"

class MannequinData : public MovableDecorationData {
public:
    using Outfit = engine::lua::OrderedMap<GameDataManager::EItemType, std::string>;

    static void Bind(engine::lua::ClassBuilder<MannequinData>& c);

    static constexpr int MaxSuitCount = 10;
    int RemainedSuitCount = 0;
    int RemainedCoinCount = 0;
    engine::Vector3 LeftGuestReachPos;
    engine::Vector3 RightGuestReachPos;
    Outfit DecoConfigKeyDic;
    std::string SnapshotPath = "TemporaryPath";
    int Magnificence = 0;

    void GetDataFromPref(std::string_view text) override;
    // Drops the outfit entries whose item key is empty, then rebuilds Pref.
    void SaveDataTemporarily() override;

    // The non-empty item keys of the outfit in its order, joined by ','.
    static std::string ConvertDicToPref(const Outfit& outfit);

private:
    static void AppendOutfit(std::string& out, const Outfit& outfit);
    void ReadMannequinFields(const RecordText::Fields& fields, std::string_view text);
};

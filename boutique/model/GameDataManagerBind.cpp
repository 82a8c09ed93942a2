// The script face of the game model; the enumerations cross as integers and are not named.
#include <stdexcept>

#include "boutique/model/DecorationData.h"
#include "boutique/model/GameDataManager.h"
#include "boutique/model/IMovableDecoration.h"
#include "boutique/model/MannequinData.h"
#include "boutique/model/MovableDecorationData.h"
#include "engine/lua/ClassBuilder.h"

namespace {

// Scripts pass the decoration object itself (a movable decoration or a mannequin component).
IMovableDecoration* AsDecoration(engine::Object* object, const char* method) {
    // A null object passes through, and the model's add and remove ignore it. An object of the
    // wrong class throws instead, so the script hears of the mistake.
    if (!object) return nullptr;
    // IMovableDecoration has no engine::Object base, so this casts across to another base of the
    // same object, and its real class decides at run time.
    auto* decoration = dynamic_cast<IMovableDecoration*>(object);
    if (!decoration)
        throw std::invalid_argument(std::string(method) + ": a movable decoration or a mannequin expected, not " +
                                    object->name);
    return decoration;
}

} // namespace

// Registers the model for scripts. The strings are the names scripts use, so a C++ member can be
// renamed freely as long as its string here stays the same.
void GameDataManager::Bind(engine::lua::ClassBuilder<GameDataManager>& c) {
    using M = GameDataManager;
    // A model built this way is separate from Instance and has no records until InitGameData is
    // called on it.
    c.Constructor<>();
    c.StaticProperty("Instance", [] { return M::SharedInstance(); });

    // The pure conversions are reached both on an instance and on the class table.
    c.Method("CastNumberToEItemType", [](M&, int n) { return CastNumberToEItemType(n); });
    c.Method("CastEItemTypeToNumber", [](M&, EItemType t) { return CastEItemTypeToNumber(t); });
    // The argument is taken as std::string because the native function takes a string_view, which
    // owns nothing; the string lives through the call.
    c.Method("GetEItemTypeByString", [](M&, const std::string& name) { return GetEItemTypeByString(name); });
    c.Method("CastNumberToEDecorationType", [](M&, int n) { return CastNumberToEDecorationType(n); });
    c.Method("CastEDecorationTypeToNumber", [](M&, EDecorationType t) { return CastEDecorationTypeToNumber(t); });
    c.Method("GetEDecorationTypeByString", [](M&, const std::string& name) { return GetEDecorationTypeByString(name); });
    // The same names without the M& argument, which the instance forms take and ignore.
    c.Static("CastNumberToEItemType", &M::CastNumberToEItemType);
    c.Static("CastEItemTypeToNumber", &M::CastEItemTypeToNumber);
    c.Static("GetEItemTypeByString", [](const std::string& name) { return GetEItemTypeByString(name); });
    c.Static("CastNumberToEDecorationType", &M::CastNumberToEDecorationType);
    c.Static("CastEDecorationTypeToNumber", &M::CastEDecorationTypeToNumber);
    c.Static("GetEDecorationTypeByString", [](const std::string& name) { return GetEDecorationTypeByString(name); });

    // Useful on a constructed model; Instance has loaded itself, so there the call just logs a
    // warning.
    c.Method("InitGameData", &M::InitGameData);
    c.Method("ClearTemporaryData", &M::ClearTemporaryData);
    c.Method("AddMovableDecoration", [](M& m, engine::Object* decoration) {
        // The method name goes along so that the error text tells which call got the wrong object.
        m.AddMovableDecoration(AsDecoration(decoration, "AddMovableDecoration"));
    });
    c.Method("RemoveMovableDecoration", [](M& m, engine::Object* decoration) {
        m.RemoveMovableDecoration(AsDecoration(decoration, "RemoveMovableDecoration"));
    });
    c.Method("SaveDecorationData", &M::SaveDecorationData);
    c.Method("CalculateGetCoin", [](const M& m, const std::shared_ptr<MannequinData>& record) {
        // The model takes a reference, so a null record has to be stopped before it is
        // dereferenced.
        if (!record) throw std::invalid_argument("CalculateGetCoin: a MannequinData expected, not nil");
        return m.CalculateGetCoin(*record);
    });

    // An assignment runs the C++ setter: setting Coin raises both coin events and saves, and
    // setting WillGetGift to false still sets IsOperatedStoryGuest to true.
    c.Property("CurSelectedMannequinData", &M::CurSelectedMannequinData, &M::SetCurSelectedMannequinData);
    c.Property("SelectedStoryGuestKey", &M::SelectedStoryGuestKey, &M::SetSelectedStoryGuestKey);
    c.Property("IsEnterDressScene", &M::IsEnterDressScene, &M::SetIsEnterDressScene);
    c.Property("IsOperatedStoryGuest", &M::IsOperatedStoryGuest, &M::SetIsOperatedStoryGuest);
    c.Property("WillGetGift", &M::WillGetGift, &M::SetWillGetGift);
    c.Property("Coin", &M::Coin, &M::SetCoin);

    c.Field("OnPreCoinValueChange", &M::OnPreCoinValueChange);
    c.Field("OnAfterCoinValueChange", &M::OnAfterCoinValueChange);
    c.Field("CallLuaPlaySoundEffect", &M::CallLuaPlaySoundEffect);
    // Has to be true before AddMovableDecoration or RemoveMovableDecoration does anything.
    c.Field("IsDecorating", &M::IsDecorating);
    c.Field("DecorationDataDic", &M::DecorationDataDic);
    c.Field("TemporaryAddMovableDecorationDataList", &M::TemporaryAddMovableDecorationDataList);
    c.Field("TemporaryRemoveMovableDecorationDataList", &M::TemporaryRemoveMovableDecorationDataList);
    c.Field("MannequinDataList", &M::MannequinDataList);
    // Keep this list and the next in step: n separatrixes need n + 1 coin numbers, or the top
    // region earns 0.
    c.Field("MagnificenceSeparatrixes", &M::MagnificenceSeparatrixes);
    c.Field("EachMagnificenceRegionCanGetCoinNumbers", &M::EachMagnificenceRegionCanGetCoinNumbers);
}

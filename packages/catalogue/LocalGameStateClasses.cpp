/*
 * Makes the local game state usable from scripts. AddLocalGameStateClasses registers the types; a
 * script then starts at LocalGameStateInfo through Instance or Load and reaches the game and
 * banner records through map views that hold the instance. The views work on the live maps, while
 * the two optional text maps are converted, so a script gets and sets copies of them. Download
 * routines are not handed out raw but go through RoutineExecutor.
 */
#include "packages/catalogue/LocalGameStateClasses.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/ClassList.h"
#include "packages/catalogue/GamePictures.h"
#include "packages/loading/RoutineExecutor.h"
#include "packages/catalogue/LocalGameStateInfo.h"

namespace {

// A script's handle on one of the instance's record maps; it keeps the instance alive. Records are shared,
// so changes made through a record read from it stay in the map.
template <class T>
struct RecordMapView {
    std::shared_ptr<LocalGameStateInfo> owner;
    // Names the map by pointer to member, so one template serves both the game and the banner
    // records.
    SharedRecordMap<T> LocalGameStateInfo::*member = nullptr;

    // Const, yet it returns a changeable map, because only the view is const and not the instance
    // behind owner; Add, Set and Remove below depend on that.
    SharedRecordMap<T>& Map() const { return (*owner).*member; }

    static void Bind(engine::lua::ClassBuilder<RecordMapView>& c) {
        c.Property("Count", [](const RecordMapView& v) { return static_cast<int>(v.Map().size()); });
        c.Property("Keys", [](const RecordMapView& v) { return v.Map().Keys(); });
        c.Method("ContainsKey", [](const RecordMapView& v, const std::string& key) { return v.Map().ContainsKey(key); });
        c.Method("Get", [](const RecordMapView& v, const std::string& key) { return v.Map().Get(key); });
        c.Method("TryGetValue", [](const RecordMapView& v, const std::string& key, std::shared_ptr<T>& value) {
            // value is written on a miss too, and a null record counts as not found, so success
            // follows the record and not the key.
            value = v.Map().Get(key);
            return value != nullptr;
        });
        // Add keeps an existing entry, as a dictionary refuses a second key; Set replaces it.
        c.Method("Add", [](const RecordMapView& v, const std::string& key, std::shared_ptr<T> value) {
            if (v.Map().ContainsKey(key)) throw std::invalid_argument("An item with the same key has already been added: " + key);
            v.Map().Set(key, std::move(value));
        });
        c.Method("Set", [](const RecordMapView& v, const std::string& key, std::shared_ptr<T> value) {
            v.Map().Set(key, std::move(value));
        });
        c.Method("Remove", [](const RecordMapView& v, const std::string& key) { return v.Map().Remove(key); });
    }
};

using GameMapView = RecordMapView<GameStateInfo>;
using BannerMapView = RecordMapView<BannerInfo>;

std::shared_ptr<LocalGameStateInfo> Shared(LocalGameStateInfo& self) {
    // A view may outlive the call that made it, so a bare reference is not enough; an instance no
    // shared_ptr owns cannot lend ownership and throws.
    std::shared_ptr<LocalGameStateInfo> shared = self.weak_from_this().lock();
    if (!shared) throw std::logic_error("the local game state is not the shared instance");
    return shared;
}

using TextMap = std::optional<OrderedDictionary<std::string>>;

// The scripts-only text maps cross as tables (nil while unset).
std::optional<std::map<std::string, std::string>> Table(const TextMap& from) {
    // Unset and empty stay distinct: no value becomes nil, an empty dictionary becomes an empty
    // table.
    if (!from) return std::nullopt;
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : *from) out[k] = v;
    return out;
}

TextMap Dictionary(const std::optional<std::map<std::string, std::string>>& from) {
    if (!from) return std::nullopt;
    OrderedDictionary<std::string> out;
    // std::map walks in key order, so a table written as b, a is inserted as a, b.
    for (const auto& [k, v] : *from) out[k] = v;
    return out;
}

// Passed to Add by hand below, whereas GameStateInfo and LocalGameStateInfo have their own static
// Bind.
void BindMainAppStateInfo(engine::lua::ClassBuilder<MainAppStateInfo>& c) {
    c.Constructor<>();
    c.Field("minVersion", &MainAppStateInfo::minVersion);
    c.Field("version", &MainAppStateInfo::version);
}

} // namespace

void GameStateInfo::Bind(engine::lua::ClassBuilder<GameStateInfo>& c) {
    c.Constructor<>();
    c.Field("gameName", &GameStateInfo::gameName);
    // Assigning this field changes the state silently; scripts that want OnGameStateChangeCallback
    // raised call SetGameState.
    c.Field("gameState", &GameStateInfo::gameState);
    c.Field("isNewGame", &GameStateInfo::isNewGame);
    c.Field("showName", &GameStateInfo::showName);
    c.Field("version", &GameStateInfo::version);
    c.Field("iconInfo", &GameStateInfo::iconInfo);
    c.Field("adPic", &GameStateInfo::adPic);
    c.Field("OnGameStateChangeCallback", &GameStateInfo::OnGameStateChangeCallback);
    c.Field("OnIconDownloadCallback", &GameStateInfo::OnIconDownloadCallback);
    c.Field("OnAdPicDownloadCallback", &GameStateInfo::OnAdPicDownloadCallback);
    c.Method("GetGameState", &GameStateInfo::GetGameState);
    c.Method("SetGameState", &GameStateInfo::SetGameState);
    c.Method("GetIcon", &GameStateInfo::GetIcon);
    // The C++ method just makes a Routine, which is handed to RunForScript; Keep() inside it lets
    // the routine hold a shared record alive.
    c.Method("DownloadIcon", [](GameStateInfo& self) { return RoutineExecutor::RunForScript(self.DownloadIcon()); });
    c.Method("DownloadAdPic", [](GameStateInfo& self) { return RoutineExecutor::RunForScript(self.DownloadAdPic()); });
}

void LocalGameStateInfo::Bind(engine::lua::ClassBuilder<LocalGameStateInfo>& c) {
    // Each read of Instance runs Load, the same call scripts can make by name.
    c.StaticProperty("Instance", [] { return Load(); });
    c.Static("Load", [] { return Load(); });
    // Each read makes a small new view; the map and the records behind it are shared.
    c.Property("mLocalGameStateInfo",
               [](LocalGameStateInfo& self) { return GameMapView{Shared(self), &LocalGameStateInfo::mLocalGameStateInfo}; });
    c.Property("mLocalBannerInfoDic",
               [](LocalGameStateInfo& self) { return BannerMapView{Shared(self), &LocalGameStateInfo::mLocalBannerInfoDic}; });
    c.Field("mLocalMainAppStateInfo", &LocalGameStateInfo::mLocalMainAppStateInfo);
    c.Field("MainResourcesManifest", &LocalGameStateInfo::MainResourcesManifest);
    // The getter returns a converted copy, so a script that edits the table must assign it back,
    // which replaces the whole dictionary; assigning nil unsets it.
    c.Property("SugGameResourcesManifest", [](const LocalGameStateInfo& self) { return Table(self.SugGameResourcesManifest); },
               [](LocalGameStateInfo& self, std::optional<std::map<std::string, std::string>> v) {
                   self.SugGameResourcesManifest = Dictionary(v);
               });
    c.Property("ResAssetBundleInfo", [](const LocalGameStateInfo& self) { return Table(self.ResAssetBundleInfo); },
               [](LocalGameStateInfo& self, std::optional<std::map<std::string, std::string>> v) {
                   self.ResAssetBundleInfo = Dictionary(v);
               });
    c.Field("OnBannerDownloadCallback", &LocalGameStateInfo::OnBannerDownloadCallback);
    c.Method("Save", &LocalGameStateInfo::Save);
    c.Method("GetGameList", &LocalGameStateInfo::GetGameList);
    c.Method("GetGameStateInfo", [](LocalGameStateInfo& self, const std::string& name) { return self.mLocalGameStateInfo.Get(name); });
    c.Method("GetBannerInfo", [](LocalGameStateInfo& self, const std::string& name) { return self.mLocalBannerInfoDic.Get(name); });
    c.Method("GetBannerTexture", &LocalGameStateInfo::GetBannerTexture);
    // Registered twice under one name, once for a text subType and once for an int sortNo; the
    // lambda's parameter types choose the C++ overload.
    c.Method("GetAdPicTexture", [](LocalGameStateInfo& self, const std::string& gameName, const std::string& subType) {
        return self.GetAdPicTexture(gameName, subType);
    });
    c.Method("GetAdPicTexture", [](LocalGameStateInfo& self, const std::string& gameName, int sortNo) {
        return self.GetAdPicTexture(gameName, sortNo);
    });
    c.Method("DownloadBanner", [](LocalGameStateInfo& self) { return RoutineExecutor::RunForScript(self.DownloadBanner()); });
}

// The two views are added beside the named classes, since the map properties above hand them to
// scripts.
void AddLocalGameStateClasses(engine::lua::ClassList& classes) {
    classes.Enum("GameState", {engine::lua::EnumMember("NotInstall", GameState::NotInstall),
                               engine::lua::EnumMember("CanUpdate", GameState::CanUpdate),
                               engine::lua::EnumMember("Latest", GameState::Latest)})
        .Add<MainAppStateInfo>("MainAppStateInfo", &BindMainAppStateInfo)
        .Add<GameStateInfo>("GameStateInfo")
        .Add<LocalGameStateInfo>("LocalGameStateInfo")
        .Add<GameMapView>("")
        .Add<BannerMapView>("");
}

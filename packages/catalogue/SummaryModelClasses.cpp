/*
 * Exposes the catalogue's records, SummaryModel and GamePath to Lua, tying each C++ member to the
 * name a script uses for it. AddSummaryModelClasses is the entry point: it gives each type to the
 * class list, with a free function for the four plain records, while the other four define a Bind
 * member of their own here. Most bindings point straight at a member; lambdas step in where a
 * script needs a copy, an optional result or, for Load, something a coroutine can yield on.
 */
#include "packages/catalogue/SummaryModelClasses.h"

#include <map>
#include <memory>

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/ClassList.h"
#include "packages/catalogue/GamePath.h"
#include "packages/catalogue/SummaryModel.h"
#include "packages/loading/RoutineExecutor.h"

namespace {

// The quoted name is what scripts depend on, here and in the functions below. Renaming the C++
// member alone leaves scripts working, while changing the string breaks each script that reads it.
void BindIconInfo(engine::lua::ClassBuilder<IconInfo>& c) {
    c.Constructor<>();
    c.Field("filename", &IconInfo::filename);
    c.Field("version", &IconInfo::version);
}

void BindAdPicInfo(engine::lua::ClassBuilder<AdPicInfo>& c) {
    c.Constructor<>();
    c.Field("type", &AdPicInfo::type);
    c.Field("filename", &AdPicInfo::filename);
    c.Field("version", &AdPicInfo::version);
    c.Field("subtype", &AdPicInfo::subtype);
}

void BindBannerInfo(engine::lua::ClassBuilder<BannerInfo>& c) {
    c.Constructor<>();
    c.Field("app", &BannerInfo::app);
    c.Field("url_prefix", &BannerInfo::url_prefix);
    c.Field("filename", &BannerInfo::filename);
    c.Field("version", &BannerInfo::version);
}

void BindHotfixInfo(engine::lua::ClassBuilder<HotfixInfo>& c) {
    c.Constructor<>();
    c.Field("url", &HotfixInfo::url);
    c.Field("luaCmd", &HotfixInfo::luaCmd);
    c.Field("md5", &HotfixInfo::md5);
}

} // namespace

void AppResInfo::Bind(engine::lua::ClassBuilder<AppResInfo>& c) {
    c.Constructor<>();
    c.Field("version", &AppResInfo::version);
    c.Field("minMainVersion", &AppResInfo::minMainVersion);
    c.Field("md5_AssetBundle", &AppResInfo::md5_AssetBundle);
    c.Field("md5_ResourcesManifest_cfg", &AppResInfo::md5_ResourcesManifest_cfg);
    c.Field("icon", &AppResInfo::icon);
    c.Field("adPic", &AppResInfo::adPic);
    c.Field("url_prefix", &AppResInfo::url_prefix);
    c.Field("ab_urlprefix", &AppResInfo::ab_urlprefix);
    c.Field("showName", &AppResInfo::showName);
}

void MainAppResInfo::Bind(engine::lua::ClassBuilder<MainAppResInfo>& c) {
    c.Constructor<>();
    c.Field("minVersion", &MainAppResInfo::minVersion);
    c.Field("version", &MainAppResInfo::version);
    c.Field("md5_AssetBundle", &MainAppResInfo::md5_AssetBundle);
    c.Field("md5_ResourcesManifest_cfg", &MainAppResInfo::md5_ResourcesManifest_cfg);
    c.Field("url_prefix", &MainAppResInfo::url_prefix);
    c.Field("ab_urlprefix", &MainAppResInfo::ab_urlprefix);
}

void SummaryModel::Bind(engine::lua::ClassBuilder<SummaryModel>& c) {
    c.Constructor<>();
    c.Field("banner", &SummaryModel::banner);
    c.Field("gamelist", &SummaryModel::gamelist);
    c.Field("appver", &SummaryModel::appver);
    c.Field("forceUpdate", &SummaryModel::forceUpdate);
    c.Field("disableInReview", &SummaryModel::disableInReview);
    c.Field("upurl", &SummaryModel::upurl);
    c.Field("img_prefix", &SummaryModel::img_prefix);
    c.Field("mainapp", &SummaryModel::mainapp);
    // A table from game name to entry (copies); GetAppResInfo reads one entry.
    c.Property("gameconfig", [](const SummaryModel& self) {
        // The map is built anew on each read, so a script that changes an entry changes its own
        // copy and not the model. Reading the property in a loop repeats the whole copy.
        std::map<std::string, AppResInfo> out;
        for (const auto& [name, info] : self.gameconfig) out[name] = info;
        return out;
    });
    // The C++ lookup answers with a pointer into the model, or null. Copying the entry into an
    // optional keeps the script's value independent of how long the model lives, and turns null
    // into an empty optional instead of a dereference.
    c.Method("GetAppResInfo", [](const SummaryModel& self, const std::string& gameName) {
        const AppResInfo* info = self.GetAppResInfo(gameName);
        return info ? std::optional<AppResInfo>(*info) : std::nullopt;
    });
    c.Field("hotfixInfo", &SummaryModel::hotfixInfo);
    c.Field("extendResInfo", &SummaryModel::extendResInfo);
    c.Field("otherinfo", &SummaryModel::otherinfo);
    c.Field("infoVersion", &SummaryModel::infoVersion);
    // These two belong to the class and not to an object, so a script reads them on SummaryModel
    // itself.
    c.StaticProperty("Instance", &SummaryModel::Instance);
    c.StaticProperty("isLoadFinish", &SummaryModel::isLoadFinish);
    c.Static("HandleJson", &SummaryModel::HandleJson);
    c.Method("DisabledThisInReview", &SummaryModel::DisabledThisInReview);
    // Starts the load on an object of its own and answers a wait for its end:
    // `coroutine.yield(SummaryModel.Load("mainapp"))`.
    c.Static("Load", [](const std::string& mainAppName) { return RoutineExecutor::RunForScript(Load(mainAppName)); });
}

// No constructor is bound, so scripts get only the three folder functions, called on the class.
void GamePath::Bind(engine::lua::ClassBuilder<GamePath>& c) {
    c.Static("GetIconFolder", &GamePath::GetIconFolder);
    c.Static("GetBannerFolder", &GamePath::GetBannerFolder);
    c.Static("GetAdPicFolder", &GamePath::GetAdPicFolder);
}

// The template argument and the quoted name must stay paired: the string is the class name scripts
// see. A new record needs both a binding and an entry in this chain before scripts can use it.
void AddSummaryModelClasses(engine::lua::ClassList& classes) {
    classes.Add<IconInfo>("IconInfo", &BindIconInfo)
        .Add<AdPicInfo>("AdPicInfo", &BindAdPicInfo)
        .Add<BannerInfo>("BannerInfo", &BindBannerInfo)
        .Add<HotfixInfo>("HotfixInfo", &BindHotfixInfo)
        .Add<AppResInfo>("AppResInfo")
        .Add<MainAppResInfo>("MainAppResInfo")
        .Add<SummaryModel>("SummaryModel")
        .Add<GamePath>("GamePath");
}

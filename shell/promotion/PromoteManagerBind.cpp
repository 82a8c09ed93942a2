/*
 * Publishes the promotion client and the records it hands out to Lua. Each Bind function registers
 * members under the names scripts use, and those strings are the contract with the scripts: the
 * C++ compiler cannot catch a caller broken by a renamed one. The constructor gives a script the
 * shared instance, so its calls act on the same queues and caches as the service loop. The records
 * are exposed as plain fields, and scripts can also construct them.
 */
#include "engine/lua/ClassBuilder.h"
#include "shell/promotion/PromoteManager.h"

namespace MoreGame {

void PromoteManager::Bind(engine::lua::ClassBuilder<PromoteManager>& c) {
    c.Base<engine::Component>();
    // The one client of the process, made on first use.
    c.Constructor([] { return PromoteManager::Instance(); });
    // Lambdas rather than function pointers: the defaulted context parameter would become a
    // required argument, and the bare address of the overloaded LogError would be ambiguous.
    c.Static("Log", [](const std::string& text) { PromoteManager::Log(text); });
    c.Static("LogError", [](const std::string& text) { PromoteManager::LogError(text); });
    c.Static("LogWarning", [](const std::string& text) { PromoteManager::LogWarning(text); });
    c.Method("GetInterstitialDisplayModel", &PromoteManager::GetInterstitialDisplayModel);
    c.Method("GetRandomDefault", &PromoteManager::GetRandomDefault);
    c.Method("GetBanners", &PromoteManager::GetBanners);
    c.Method("GetTables", &PromoteManager::GetTables);
    c.Method("DoInit", &PromoteManager::DoInit);
    c.Method("GetEntryTexAction", &PromoteManager::GetEntryTexAction);
    c.Method("GetTexAction", &PromoteManager::GetTexAction);
    // Registered once per argument count, because default arguments are not part of a member
    // function's type. The short form looks in the cache first; passing true skips it and only
    // starts a download, so that call returns null.
    c.Method("GetTexture", [](PromoteManager& self, const std::string& url) { return self.GetTexture(url); });
    c.Method("GetTexture", [](PromoteManager& self, const std::string& url, bool isForFetching) {
        return self.GetTexture(url, isForFetching);
    });
    c.Method("GetRandomIcon", &PromoteManager::GetRandomIcon);
    c.Method("OnTextureFetched", &PromoteManager::OnTextureFetched);
    c.Method("PlayClickSound", &PromoteManager::PlayClickSound);
    // Ten strings matched by position alone: a swapped pair is accepted and queued under the wrong
    // fields.
    c.Method("ReportAd", &PromoteManager::ReportAd);
    c.Method("GetVideoShortLocalPath", &PromoteManager::GetVideoShortLocalPath);
    c.Method("GetVideoFullLocalPath", &PromoteManager::GetVideoFullLocalPath);
    // Scripts calling OnDestroy reach DestroyStep, not the engine callback of the same name.
    c.Method("OnDestroy", &PromoteManager::DestroyStep);
    c.Property("isChinese", &PromoteManager::isChinese);
    // Not a passive read: it may take an interstitial from the queue, move an uncached video to
    // the back and start its download. Repeated reads also raise the attempt count that leads to a
    // drop.
    c.Property("isInterstitialReady", &PromoteManager::isInterstitialReady);
    c.Property("isIntertitialVideo", &PromoteManager::isIntertitialVideo);
    // Reading takes the next interstitial out of the queue when none is held; assigning any value,
    // even an interstitial, only releases the held one.
    c.Property("currentInterstitial", &PromoteManager::currentInterstitial, &PromoteManager::SetCurrentInterstitial);
    c.Property("defaultIcon", &PromoteManager::defaultIcon);
    c.Property("IsEntryDataReady", &PromoteManager::IsEntryDataReady);
    c.Property("sessionFlag", &PromoteManager::sessionFlag);
    c.Property("isMoreGameEnabled", &PromoteManager::isMoreGameEnabled);
    c.Property("sessionId", &PromoteManager::sessionId);
    c.Property("channel", &PromoteManager::channel);
    c.Property("appId", &PromoteManager::appId);
    c.Property("language", &PromoteManager::language);
    c.Property("deviceModel", &PromoteManager::deviceModel);
    c.Property("udid", &PromoteManager::udid);
    c.Property("version", &PromoteManager::version);
    c.Property("appKey", &PromoteManager::appKey);
    c.Property("launchTime", &PromoteManager::launchTime);
    c.StaticField("isPromoteLogEnabled", &PromoteManager::isPromoteLogEnabled);
    c.Event("OnMoreGameEntryDataFinished", &PromoteManager::OnMoreGameEntryDataFinished);
}

void DisplayModel::Bind(engine::lua::ClassBuilder<DisplayModel>& c) {
    c.Constructor<>();
    c.Field("desc", &DisplayModel::desc);
    c.Field("icon", &DisplayModel::icon);
    c.Field("iconUrl", &DisplayModel::iconUrl);
    c.Field("banner", &DisplayModel::banner);
    c.Field("interstitial", &DisplayModel::interstitial);
    c.Field("textureId", &DisplayModel::textureId);
    c.Field("launchUrl", &DisplayModel::launchUrl);
    c.Field("link", &DisplayModel::link);
    c.Field("appName", &DisplayModel::appName);
    c.Field("packageName", &DisplayModel::packageName);
    c.Field("buttonText", &DisplayModel::buttonText);
    c.Field("isNew", &DisplayModel::isNew);
    c.Field("markType", &DisplayModel::markType);
    c.Field("roundAngle", &DisplayModel::roundAngle);
}

// GetInterstitialDisplayModel fills a new record on each call, so changing these fields leaves the
// queued interstitial as it was.
void DisplayInterstitialModel::Bind(engine::lua::ClassBuilder<DisplayInterstitialModel>& c) {
    c.Constructor<>();
    c.Field("videoUrl", &DisplayInterstitialModel::videoUrl);
    c.Field("duration", &DisplayInterstitialModel::duration);
    c.Field("videoSkipDelay", &DisplayInterstitialModel::videoSkipDelay);
    c.Field("gameIconUrl", &DisplayInterstitialModel::gameIconUrl);
    c.Field("gameName", &DisplayInterstitialModel::gameName);
    c.Field("gameDesc", &DisplayInterstitialModel::gameDesc);
    c.Field("isShowSkip", &DisplayInterstitialModel::isShowSkip);
    c.Field("bgUrl", &DisplayInterstitialModel::bgUrl);
    c.Field("appLink", &DisplayInterstitialModel::appLink);
    c.Field("packageName", &DisplayInterstitialModel::packageName);
    c.Field("pictureId", &DisplayInterstitialModel::pictureId);
    c.Field("pictureName", &DisplayInterstitialModel::pictureName);
    c.Field("videoName", &DisplayInterstitialModel::videoName);
    c.Field("videoId", &DisplayInterstitialModel::videoId);
}

// The picture and video materials are not registered; scripts get their contents through
// GetInterstitialDisplayModel.
void InterstitialDataModel::Bind(engine::lua::ClassBuilder<InterstitialDataModel>& c) {
    c.Constructor<>();
    c.Field("appLink", &InterstitialDataModel::appLink);
    c.Field("appName", &InterstitialDataModel::appName);
    c.Field("appId", &InterstitialDataModel::appId);
    // The next three fields steer the queue: writing them changes when a readiness search stops,
    // how many attempts remain and whether the entry is dropped.
    c.Field("isRecycled", &InterstitialDataModel::isRecycled);
    c.Field("triedCount", &InterstitialDataModel::triedCount);
    c.Field("willDrop", &InterstitialDataModel::willDrop);
    c.Field("materialType", &InterstitialDataModel::materialType);
    c.Field("icon", &InterstitialDataModel::icon);
    c.Field("linkType", &InterstitialDataModel::linkType);
    c.Field("appLaunchUrl", &InterstitialDataModel::appLaunchUrl);
    c.Field("videoJumpDelay", &InterstitialDataModel::videoJumpDelay);
    c.Field("isVideoSkip", &InterstitialDataModel::isVideoSkip);
}

} // namespace MoreGame

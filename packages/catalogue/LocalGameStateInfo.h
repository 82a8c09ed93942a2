#pragma once
// "localgamestateinfo.json" in the persistent folder: the shell's local knowledge of each sub-game, the
// banners and the main app. One instance per run, loaded on first use.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packages/catalogue/BannerInfo.h"
#include "packages/catalogue/GameStateInfo.h"
#include "packages/catalogue/MainAppStateInfo.h"
#include "packages/catalogue/RecordMap.h"

class LocalGameStateInfo {
public:
    static constexpr const char* FILE_NAME = "localgamestateinfo.json";

    RecordMap<GameStateInfo> mLocalGameStateInfo;
    RecordMap<BannerInfo> mLocalBannerInfoDic;
    std::optional<MainAppStateInfo> mLocalMainAppStateInfo;
    std::optional<std::string> MainResourcesManifest;
    std::optional<OrderedDictionary<std::string>> SugGameResourcesManifest;
    std::optional<OrderedDictionary<std::string>> ResAssetBundleInfo;

    std::function<void(const BannerInfo&)> OnBannerDownloadCallback; // not stored

    static LocalGameStateInfo& Instance() { return *Load(); }
    // Loads the instance when none is loaded yet; a missing or unreadable file gives an empty state.
    static std::shared_ptr<LocalGameStateInfo> Load();
    static std::string FilePath();

    // Writes the file atomically and logs the time it took.
    bool Save() const;
    std::vector<std::string> GetGameList() const;
    GameStateInfo* GetGameStateInfo(const std::string& gamename);
    BannerInfo* GetBannerInfo(const std::string& gamename);

    template <class V>
    void VisitFields(V& v) {
        v("mLocalGameStateInfo", mLocalGameStateInfo);
        v("mLocalBannerInfoDic", mLocalBannerInfoDic);
        v("mLocalMainAppStateInfo", mLocalMainAppStateInfo);
        v("MainResourcesManifest", MainResourcesManifest);
        v("SugGameResourcesManifest", SugGameResourcesManifest);
        v("ResAssetBundleInfo", ResAssetBundleInfo);
    }
};

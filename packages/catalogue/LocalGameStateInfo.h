#pragma once
// "localgamestateinfo.json" in the persistent folder: the shell's local knowledge of each sub-game, the
// banners and the main app. One instance per run, loaded on first use. Game and banner records are shared
// objects, so scripts and picture routines can hold them while the maps grow.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "packages/catalogue/BannerInfo.h"
#include "packages/catalogue/GameStateInfo.h"
#include "packages/catalogue/MainAppStateInfo.h"
#include "packages/catalogue/SharedRecordMap.h"
#include "packages/records/OrderedDictionary.h"
#include "packages/records/SharedRecord.h"

class LocalGameStateInfo : public std::enable_shared_from_this<LocalGameStateInfo> {
public:
    LocalGameStateInfo() = default;

    static constexpr const char* FILE_NAME = "localgamestateinfo.json";
    // Cached ad pictures smaller than this on either side are broken: deleted, so they are fetched again.
    static constexpr int MIN_AD_PICTURE_SIDE = 64;

    SharedRecordMap<GameStateInfo> mLocalGameStateInfo;
    SharedRecordMap<BannerInfo> mLocalBannerInfoDic;
    std::shared_ptr<MainAppStateInfo> mLocalMainAppStateInfo; // null until the scripts set it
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

    // The cached banner of a game; none without a banner record or file.
    std::shared_ptr<engine::Texture2D> GetBannerTexture(const std::string& gameName);
    // The cached ad pictures of one group, in list order (broken ones deleted and left out); empty for a game
    // without a record, none for a group the game does not have.
    std::optional<std::vector<std::shared_ptr<engine::Texture2D>>> GetAdPicTexture(const std::string& gameName,
                                                                                    const std::string& subType);
    // The cached ad picture at one position; none when it is missing or broken (then deleted).
    std::shared_ptr<engine::Texture2D> GetAdPicTexture(const std::string& gameName, int sortNo);
    // Fetches the catalogue's banners (waiting for the catalogue first), then saves.
    engine::Routine DownloadBanner();

    template <class V>
    void VisitFields(V& v) {
        v("mLocalGameStateInfo", mLocalGameStateInfo);
        v("mLocalBannerInfoDic", mLocalBannerInfoDic);
        v("mLocalMainAppStateInfo", mLocalMainAppStateInfo);
        v("MainResourcesManifest", MainResourcesManifest);
        v("SugGameResourcesManifest", SugGameResourcesManifest);
        v("ResAssetBundleInfo", ResAssetBundleInfo);
    }

    static void Bind(engine::lua::ClassBuilder<LocalGameStateInfo>& c);

private:
    static engine::Routine DownloadBannerRoutine(std::shared_ptr<LocalGameStateInfo> self);
};

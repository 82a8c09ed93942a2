// The shell's banners and the games' cached ad pictures: the banner fetch from the catalogue and the
// pictures read back as textures.
#include <string>

#include "engine/runtime/Log.h"
#include "packages/catalogue/GamePath.h"
#include "packages/catalogue/GamePictures.h"
#include "packages/catalogue/LocalGameStateInfo.h"
#include "packages/catalogue/SummaryModel.h"

namespace {

using TexturePtr = std::shared_ptr<engine::Texture2D>;

// Both sides must reach the minimum of 64: 64x64 passes, 200x63 does not. A texture that could not
// be read counts as broken too.
bool Broken(const TexturePtr& t) {
    return !t || t->width() < LocalGameStateInfo::MIN_AD_PICTURE_SIDE || t->height() < LocalGameStateInfo::MIN_AD_PICTURE_SIDE;
}

// The cached ad picture of a file; a broken one is deleted so that the next fetch brings it again.
TexturePtr AdPicture(const std::string& folder, const AdPicInfo& pic) {
    // The name is checked before it becomes part of a path that may be deleted below. Folder and
    // name are joined without a separator, so the folder must end with one.
    if (folder.empty() || !GamePictures::IsSafe(pic.filename, "ad picture file name")) return nullptr;
    const std::string path = folder + pic.filename;
    if (!GamePictures::FileExists(path)) return nullptr;
    TexturePtr texture = GamePictures::TextureFromFile(path);
    if (Broken(texture)) {
        GamePictures::DeleteFile(path);
        return nullptr;
    }
    return texture;
}

} // namespace

// Unlike the ad pictures, a banner gets no size check and its file is never deleted here.
TexturePtr LocalGameStateInfo::GetBannerTexture(const std::string& gameName) {
    const BannerInfo* banner = GetBannerInfo(gameName);
    if (!banner || !GamePictures::IsSafe(banner->filename, "banner file name")) return nullptr;
    const std::string folder = GamePath::GetBannerFolder(gameName);
    if (folder.empty()) return nullptr;
    const std::string path = folder + banner->filename;
    return GamePictures::FileExists(path) ? GamePictures::TextureFromFile(path) : nullptr;
}

std::optional<std::vector<TexturePtr>> LocalGameStateInfo::GetAdPicTexture(const std::string& gameName,
                                                                            const std::string& subType) {
    const GameStateInfo* game = GetGameStateInfo(gameName);
    if (!game) return std::vector<TexturePtr>();
    bool isGroup = false;
    // The group is looked for in the record, not on disk, so a group whose files are all missing
    // gives an empty list rather than none.
    for (const AdPicInfo& pic : game->adPic) isGroup = isGroup || pic.subtype == subType;
    if (!isGroup) return std::nullopt;
    const std::string folder = GamePath::GetAdPicFolder(gameName);
    const std::vector<AdPicInfo> pictures = game->adPic;
    std::vector<TexturePtr> out;
    for (const AdPicInfo& pic : pictures) {
        if (pic.subtype != subType) continue;
        if (TexturePtr texture = AdPicture(folder, pic)) out.push_back(std::move(texture));
    }
    return out;
}

TexturePtr LocalGameStateInfo::GetAdPicTexture(const std::string& gameName, int sortNo) {
    const GameStateInfo* game = GetGameStateInfo(gameName);
    // sortNo is an index into the whole adPic list across its groups: with three pictures, 0 to 2
    // are valid.
    if (!game || sortNo < 0 || sortNo >= static_cast<int>(game->adPic.size())) return nullptr;
    return AdPicture(GamePath::GetAdPicFolder(gameName), game->adPic[static_cast<std::size_t>(sortNo)]);
}

engine::Routine LocalGameStateInfo::DownloadBanner() {
    std::shared_ptr<LocalGameStateInfo> self = weak_from_this().lock();
    // An object that no shared_ptr owns gets a pointer without ownership, so it must outlive the
    // routine.
    if (!self) self = std::shared_ptr<LocalGameStateInfo>(std::shared_ptr<LocalGameStateInfo>(), this);
    return DownloadBannerRoutine(std::move(self));
}

// Static, with the owner passed by value: the copy in the routine's frame keeps an owned state
// alive across every wait.
engine::Routine LocalGameStateInfo::DownloadBannerRoutine(std::shared_ptr<LocalGameStateInfo> self) {
    // One banner run at a time: a second one waits here frame by frame. Nothing suspends between
    // the last check and taking the claim, which then lives until the routine ends by whichever
    // path.
    const std::string claimKey = "banner";
    while (GamePictures::IsClaimed(claimKey)) co_await engine::NextFrame{};
    GamePictures::Claim claim(claimKey);

    while (!SummaryModel::Instance()) co_await engine::NextFrame{};
    // A copy, because a later catalogue read can replace the instance while the loop below is
    // suspended.
    const std::vector<BannerInfo> banners = SummaryModel::Instance()->banner;
    for (const BannerInfo& remote : banners) {
        if (!GamePictures::IsSafe(remote.app, "banner app") || !GamePictures::IsSafe(remote.filename, "banner file name"))
            co_return;
        std::shared_ptr<BannerInfo> local = self->mLocalBannerInfoDic.Get(remote.app);
        if (!local) {
            local = std::make_shared<BannerInfo>();
            local->app = remote.app;
            local->filename = remote.filename;
            local->url_prefix = remote.url_prefix;
            // Version 0 makes a banner of version 1 or higher count as outdated until it has been
            // fetched.
            local->version = 0;
            self->mLocalBannerInfoDic.Set(remote.app, local);
        }
        const std::string folder = GamePath::GetBannerFolder(remote.app);
        if (folder.empty()) co_return;
        // Skips the fetch only when the file is there and the record is new enough. Local 3
        // against remote 3 is kept; local 2 against remote 3 is fetched, and so is a missing file
        // whatever its version.
        if (GamePictures::FileExists(folder + remote.filename) && local->version >= remote.version) {
            // The file is already there but the record names another one: the record takes over
            // the new name and listeners are told, without a download.
            if (local->filename != remote.filename) {
                local->version = remote.version;
                local->filename = remote.filename;
                self->mLocalBannerInfoDic.Set(remote.app, local);
                if (self->OnBannerDownloadCallback) self->OnBannerDownloadCallback(*local);
            }
            co_await engine::NextFrame{};
            continue;
        }
        const std::string address = remote.url_prefix + "/banner/" + remote.app + "/" + std::to_string(remote.version) + "/";
        // The outcome comes back through this shared flag; it starts false, so a fetch that never
        // sets it counts as failed.
        auto ok = std::make_shared<bool>(false);
        engine::Routine fetch = GamePictures::Fetch(address, folder, remote.filename, ok);
        co_await std::move(fetch);
        if (!*ok) {
            engine::Log::Error("download error banner :" + remote.filename + " error: download Error" + address +
                               remote.filename);
            co_return;
        }
        // The record changes only after a successful fetch, so a failed one keeps the old version
        // and the next run tries again.
        local->version = remote.version;
        local->filename = remote.filename;
        // The map may have changed during the fetch; this puts the updated record back under its
        // name.
        self->mLocalBannerInfoDic.Set(remote.app, local);
        if (self->OnBannerDownloadCallback) self->OnBannerDownloadCallback(*local);
        engine::Log::Info("save banner :" + remote.filename);
        co_await engine::NextFrame{};
    }
    // Reached only when the loop has gone through the whole list; an early exit above leaves its
    // changes in memory.
    self->Save();
    co_await engine::NextFrame{};
}

// A game's icon and ad pictures: fetched from the catalogue's addresses into the game's cache folders and
// read back as textures.
#include <string>

#include "engine/runtime/Log.h"
#include "packages/catalogue/GamePath.h"
#include "packages/catalogue/GamePictures.h"
#include "packages/catalogue/GameStateInfo.h"
#include "packages/catalogue/LocalGameStateInfo.h"
#include "packages/catalogue/SummaryModel.h"

namespace {

// The catalogue's entry of a game, copied, so that a catalogue read again meanwhile cannot pull it away.
std::optional<AppResInfo> CatalogueEntry(const std::string& gameName) {
    std::shared_ptr<SummaryModel> model = SummaryModel::Instance();
    if (!model) return std::nullopt;
    const AppResInfo* entry = model->GetAppResInfo(gameName);
    return entry ? std::optional<AppResInfo>(*entry) : std::nullopt;
}

} // namespace

std::shared_ptr<GameStateInfo> GameStateInfo::Keep() {
    // lock() comes back empty for a record that no shared_ptr owns, such as a plain local.
    if (std::shared_ptr<GameStateInfo> shared = weak_from_this().lock()) return shared;
    // The aliasing constructor with an empty owner gives a pointer that counts and deletes
    // nothing, so the routines take one type in both cases.
    return std::shared_ptr<GameStateInfo>(std::shared_ptr<GameStateInfo>(), this);
}

std::shared_ptr<engine::Texture2D> GameStateInfo::GetIcon() const {
    // An unsafe name is refused before it joins the path; an empty one passes and leaves a folder
    // path, which FileExists turns down.
    if (!GamePictures::IsSafe(iconInfo.filename, "icon file name")) return nullptr;
    const std::string folder = GamePath::GetIconFolder(gameName);
    if (folder.empty()) return nullptr;
    const std::string path = folder + iconInfo.filename;
    engine::Log::Info(path);
    return GamePictures::FileExists(path) ? GamePictures::TextureFromFile(path) : nullptr;
}

engine::Routine GameStateInfo::DownloadIcon() { return DownloadIconRoutine(Keep()); }

engine::Routine GameStateInfo::DownloadAdPic() { return DownloadAdPicRoutine(Keep()); }

engine::Routine GameStateInfo::DownloadIconRoutine(std::shared_ptr<GameStateInfo> self) {
    // The prefix keeps icon and ad picture runs of one game apart, so they may overlap; two icon
    // runs may not.
    const std::string claimKey = "icon:" + self->gameName;
    while (GamePictures::IsClaimed(claimKey)) co_await engine::NextFrame{};
    // No wait lies between the last IsClaimed test and this claim, so no other routine on this
    // thread can slip in; each co_return below releases it through the destructor.
    GamePictures::Claim claim(claimKey);

    // Looked up after the wait, so a run that queued behind another sees the catalogue as it is
    // now.
    const std::optional<AppResInfo> entry = CatalogueEntry(self->gameName);
    if (!entry) co_return;
    // Refers into the copied entry in the routine's frame, so it stays valid across the waits.
    const std::string& fileName = entry->icon.filename;
    // Both names are checked: the local one is used to look for the old file, the catalogue's one
    // to store the new.
    if (!GamePictures::IsSafe(self->iconInfo.filename, "icon file name") || !GamePictures::IsSafe(fileName, "icon file name"))
        co_return;
    const std::string folder = GamePath::GetIconFolder(self->gameName);
    if (folder.empty()) co_return;
    // With local version 3, a catalogue version of 3 skips the fetch and 4 starts it; a missing
    // file starts it at any version.
    const bool current = GamePictures::FileExists(folder + self->iconInfo.filename) &&
                         self->iconInfo.version >= entry->icon.version;
    if (!current) {
        const std::string address = entry->url_prefix + "/icon/" + self->gameName + "/" +
                                    std::to_string(entry->icon.version) + "/";
        auto ok = std::make_shared<bool>(false);
        engine::Routine fetch = GamePictures::Fetch(address, folder, fileName, ok);
        co_await std::move(fetch);
        if (!*ok) {
            engine::Log::Error("download error icon :" + self->gameName + " error: download Error url:" + address + fileName);
            co_return;
        }
        // Version and name change only once the file is there, and before the callback, which is
        // handed the updated record.
        self->iconInfo.version = entry->icon.version;
        self->iconInfo.filename = fileName;
        if (self->OnIconDownloadCallback) self->OnIconDownloadCallback(self->iconInfo);
        engine::Log::Info("save icon :" + self->gameName);
    }
    LocalGameStateInfo::Instance().Save();
    co_await engine::NextFrame{};
}

engine::Routine GameStateInfo::DownloadAdPicRoutine(std::shared_ptr<GameStateInfo> self) {
    const std::string claimKey = "adpic:" + self->gameName;
    while (GamePictures::IsClaimed(claimKey)) co_await engine::NextFrame{};
    GamePictures::Claim claim(claimKey);

    const std::optional<AppResInfo> entry = CatalogueEntry(self->gameName);
    if (!entry) co_return;
    const std::string folder = GamePath::GetAdPicFolder(self->gameName);
    if (folder.empty()) co_return;
    for (std::size_t i = 0; i < entry->adPic.size(); ++i) {
        const AdPicInfo& remote = entry->adPic[i];
        // Pictures are matched by position, so an entry is added for types skipped below as well;
        // otherwise the indexes after a skipped one would no longer line up.
        if (self->adPic.size() <= i) {
            AdPicInfo added;
            added.type = remote.type;
            added.filename = remote.filename;
            added.subtype = remote.subtype;
            // Version 0 makes a catalogue version of 1 or more count as newer, so the picture is
            // fetched even if a file of that name exists.
            added.version = 0;
            self->adPic.push_back(added);
        }
        if (remote.type != "image") continue;
        if (!GamePictures::IsSafe(remote.filename, "ad picture file name")) co_return;
        const int sortNo = static_cast<int>(i);
        const bool missing = !GamePictures::FileExists(folder + remote.filename);
        if (missing || self->adPic[i].version < remote.version || self->adPic[i].type == "video") {
            const std::string address = entry->url_prefix + "/adc/" + remote.subtype + "/" + self->gameName + "/" +
                                        std::to_string(remote.version) + "/";
            auto ok = std::make_shared<bool>(false);
            engine::Routine fetch = GamePictures::Fetch(address, folder, remote.filename, ok);
            co_await std::move(fetch);
            if (!*ok) {
                engine::Log::Error("download error AdPic :" + self->gameName + " error: download Error" + address +
                                   remote.filename);
                co_return;
            }
            // The local list may have changed while the picture was fetched.
            if (self->adPic.size() <= i) co_return;
            // adPic is indexed afresh after the wait instead of held by reference, since a vector
            // that grew may have moved its elements.
            self->adPic[i].version = remote.version;
            self->adPic[i].filename = remote.filename;
            engine::Log::Info("save AdPic :" + self->gameName);
            if (self->OnAdPicDownloadCallback) self->OnAdPicDownloadCallback(self->adPic[i], sortNo);
        } else if (self->adPic[i].filename != remote.filename) {
            // Reached when the catalogue's file is already cached and the local version is not
            // older: the record is pointed at it without a fetch.
            self->adPic[i].version = remote.version;
            self->adPic[i].filename = remote.filename;
            if (self->OnAdPicDownloadCallback) self->OnAdPicDownloadCallback(self->adPic[i], sortNo);
        }
    }
    co_await engine::NextFrame{};
    LocalGameStateInfo::Instance().Save();
}

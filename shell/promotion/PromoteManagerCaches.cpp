/*
 * Keeps downloaded pictures and videos on disk so that later calls can use them without the
 * network. Pictures go through GetTexture, which reads the cached file or starts a download that
 * ends in OnTextureFetched; the address-to-file map lives in memory and reaches the preferences
 * only through SaveDict. Videos have no map: their path is computed from the address, and the
 * file's existence is the record. Both kinds mark running downloads by address so that the same
 * one is not started twice.
 */
#include <algorithm>
#include <filesystem>

#include "core/config/G.h"
#include "core/services/CommonRequests.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/promotion/PromoteManager.h"
#include "shell/promotion/TextHash.h"

namespace fs = std::filesystem;

namespace MoreGame {
namespace {

constexpr const char* PICTURE_FOLDER = "/more_game";
constexpr const char* VIDEO_FOLDER = "more_game/video/";
// Files this short are left-overs of a failed write, not videos.
constexpr std::uintmax_t MAX_BROKEN_VIDEO_BYTES = 9;
// An answer of 10 bytes or fewer is discarded without being written.
constexpr std::size_t MIN_VIDEO_BYTES = 11;

std::string Persistent() { return engine::Application::persistentDataPath(); }

// Only the last path segment is searched, so a dot in a folder name does not count: "a.b/clip.mp4"
// gives ".mp4", while "a.b/clip" gives an empty string.
std::string Extension(const std::string& url) {
    std::size_t slash = url.rfind('/');
    std::string segment = slash == std::string::npos ? url : url.substr(slash + 1);
    std::size_t dot = segment.rfind('.');
    return dot == std::string::npos ? std::string() : segment.substr(dot);
}

} // namespace

std::string PromoteManager::PictureFileName(const std::string& url) { return std::to_string(TextHash(url)) + ".png"; }

// The pointer leads into mCachedTextures and holds only until that vector changes; copy the path
// before anything that may add an entry.
const std::string* PromoteManager::CachedPath(const std::string& url) const {
    for (const auto& [address, path] : mCachedTextures)
        if (address == url) return &path;
    return nullptr;
}

// Does not wait for the network. A picture is returned only from disk; otherwise a download is
// started, or left running, and null is returned, so the caller has to ask again later.
PromoteManager::TexturePtr PromoteManager::GetTexture(const std::string& url, bool isForFetching) {
    if (url.empty()) return nullptr;
    if (!isForFetching) {
        const std::string* path = CachedPath(url);
        if (path && G::IsCacheValid(*path)) {
            std::optional<std::string> bytes = engine::AtomicFile::Read(*path);
            std::string error;
            auto texture = std::make_shared<engine::Texture2D>(2, 2);
            if (!bytes || !texture->LoadImage(*bytes, false, &error)) {
                LogError("cannot read the cached picture " + *path + (bytes ? ": " + error : ""));
                return nullptr;
            }
            texture->name = std::to_string(texture->GetInstanceID());
            return texture;
        }
    }
    if (std::find(mDownloading.begin(), mDownloading.end(), url) != mDownloading.end()) return nullptr;
    // Marked before the routine starts, because OnTextureFetched removes the mark: set afterwards,
    // a download that ended at once would leave the address blocked.
    mDownloading.push_back(url);
    StartRoutine(DownloadPicture(url));
    return nullptr;
}

engine::Routine PromoteManager::DownloadPicture(std::string url) {
    bool delivered = false;
    engine::Routine download = CommonRequests::RequestImage(url, [this, &delivered](TexturePtr texture, std::string address) {
        delivered = true;
        OnTextureFetched(texture, address, true);
    });
    co_await std::move(download);
    // A download that brought nothing clears its mark, so that a later call tries again.
    if (!delivered) std::erase(mDownloading, url);
}

void PromoteManager::OnTextureFetched(const TexturePtr& texture, const std::string& url, bool isDisposeTex) {
    // Cleared ahead of the early returns, so a null texture or a failed write leaves the address
    // free for another try.
    std::erase(mDownloading, url);
    if (!texture) return;
    std::string path = SaveImage(texture, PictureFileName(url), isDisposeTex);
    if (path.empty()) return;
    for (auto& entry : mCachedTextures) {
        if (entry.first == url) {
            entry.second = path;
            return;
        }
    }
    mCachedTextures.emplace_back(url, path);
}

std::string PromoteManager::SaveImage(TexturePtr texture, const std::string& name, bool disposeTex) {
    std::string folder = Persistent() + PICTURE_FOLDER;
    std::error_code ec;
    // A failure here does not throw; it shows up as the failed write below, which is logged and
    // reported as an empty path.
    fs::create_directories(folder, ec);
    std::string path = folder + "/" + name;
    std::string error;
    bool written = engine::AtomicFile::Write(path, texture->EncodeToPNG(), &error);
    if (disposeTex) texture.reset();
    if (!written) {
        LogError("cannot write the picture " + path + ": " + error);
        return {};
    }
    return path;
}

engine::Routine PromoteManager::RequestImage(std::string url, std::function<void(TexturePtr, std::string)> callback) {
    if (url.empty()) co_return;
    const std::string* path = CachedPath(url);
    if (!path || G::IsCacheValid(*path)) co_return;
    engine::Routine download = CommonRequests::RequestImage(url, std::move(callback));
    co_await std::move(download);
}

engine::Routine PromoteManager::PreloadImages() {
    if (!mMoreGameEntryDataList) co_return;
    // A copy, because the routine sleeps between entries and the member list could be replaced
    // meanwhile, which would invalidate the loop.
    std::vector<MoreGameEntryData> entries = *mMoreGameEntryDataList;
    for (const MoreGameEntryData& entry : entries) {
        // True requests the picture even when a file is cached. Each entry is followed by a 5
        // second pause, so 6 entries take about 30 seconds.
        GetTexture(entry.highIconUrl, true);
        GetTexture(entry.lowIconUrl, true);
        co_await engine::WaitForSeconds{PRELOAD_SECONDS};
    }
}

void PromoteManager::InitDict() {
    mCachedTextures.clear();
    std::string text = engine::PlayerPrefs::GetString(CACHE_KEY, "");
    if (text.empty()) return;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t bar = line.find('|');
        // Exactly one bar is required, since a second would leave it open where the address ends.
        // The empty piece after the last newline has no bar and is skipped.
        if (bar != std::string::npos && line.find('|', bar + 1) == std::string::npos) {
            std::string address = line.substr(0, bar), path = line.substr(bar + 1);
            std::error_code ec;
            // Entries whose file is gone are left out, and the first of two equal addresses wins.
            // The SaveDict call at the end stores the reduced map.
            if (fs::is_regular_file(path, ec) && !CachedPath(address)) mCachedTextures.emplace_back(address, path);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    SaveDict();
}

void PromoteManager::SaveDict() {
    std::string text;
    for (const auto& [address, path] : mCachedTextures) text += address + "|" + path + "\n";
    engine::PlayerPrefs::SetString(CACHE_KEY, text);
    engine::PlayerPrefs::Save();
}

// Creates the video folder as a side effect and returns a path relative to the persistent folder;
// a hash of 123 for an .mp4 address gives "more_game/video/123.mp4".
std::string PromoteManager::GetVideoShortLocalPath(const std::string& url) {
    std::error_code ec;
    fs::create_directories(Persistent() + "/" + VIDEO_FOLDER, ec);
    return VIDEO_FOLDER + std::to_string(TextHash(url)) + Extension(url);
}

std::string PromoteManager::GetVideoFullLocalPath(const std::string& url) {
    std::string path = Persistent() + "/" + GetVideoShortLocalPath(url);
    std::error_code ec;
    // Left-overs are removed here so that existence checks on the returned path do not take them
    // for a video. When the size cannot be read, file_size yields the largest value, so nothing is
    // deleted.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) <= MAX_BROKEN_VIDEO_BYTES) fs::remove(path, ec);
    return path;
}

engine::Routine PromoteManager::CacheVideo(std::string url) {
    if (!m_videoDownloads.insert(url).second) co_return;
    auto request = engine::WebRequest::Get(url);
    request->SendWebRequest();
    co_await request;
    // Released before the result is examined, so a failed or too short download can be tried
    // again.
    m_videoDownloads.erase(url);
    if (CommonRequests::Failed(*request)) {
        LogError("failed to fetch video: " + url + "\n" + request->error);
        co_return;
    }
    const std::string& bytes = request->downloadHandler.Text();
    if (bytes.size() < MIN_VIDEO_BYTES) co_return;
    Log("INTERSTITIAL: video cache succeed <-- " + url);
    std::string error;
    if (!engine::AtomicFile::Write(GetVideoFullLocalPath(url), bytes, &error))
        LogError("cannot write the video of " + url + ": " + error);
}

} // namespace MoreGame

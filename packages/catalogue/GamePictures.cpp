/*
 * Gives the picture routines their file, texture and claim helpers, with failure told through
 * null, false or *ok. A routine waits on IsClaimed, holds a Claim and awaits Fetch; the file this
 * leaves in the folder is what TextureFromFile decodes later. Claims meet in one set of keys kept
 * in BridgeState.
 */
#include "packages/catalogue/GamePictures.h"

#include <filesystem>

#include "core/bridge/BridgeState.h"
#include "engine/runtime/Log.h"
#include "packages/catalogue/GamePath.h"
#include "packages/download/WebRequestDownload.h"
#include "packages/layout/FileHelper.h"

namespace fs = std::filesystem;

namespace {

struct Claims {
    std::shared_ptr<std::set<std::string>> busy = std::make_shared<std::set<std::string>>();
};

std::shared_ptr<std::set<std::string>> Busy() { return BridgeState<Claims>::Get().busy; }

} // namespace

std::shared_ptr<engine::Texture2D> GamePictures::TextureFromFile(const std::string& path) {
    std::optional<std::string> bytes = FileHelper::ReadAllBytes(path);
    if (!bytes) return nullptr;
    auto texture = std::make_shared<engine::Texture2D>(2, 2, engine::TextureFormat::ARGB32, false);
    if (!texture->LoadImage(*bytes)) return nullptr;
    return texture;
}

bool GamePictures::FileExists(const std::string& path) {
    std::error_code ec;
    // A directory answers false, so a folder path with an empty file name appended counts as no
    // picture.
    return !path.empty() && fs::is_regular_file(path, ec);
}

void GamePictures::DeleteFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

bool GamePictures::IsSafe(const std::string& name, const std::string& what) {
    if (GamePath::IsSafeName(name)) return true;
    engine::Log::Error("Refused " + what + " that would leave the picture folder: " + name);
    return false;
}

engine::Routine GamePictures::Fetch(std::string address, std::string folder, std::string fileName, std::shared_ptr<bool> ok) {
    *ok = false;
    std::error_code ec;
    // A failure here is not reported on its own; it shows later, when no file is found.
    fs::create_directories(folder, ec);
    WebRequestDownload download(address);
    engine::Routine fetch = download.StartYield(folder, fileName, 0, nullptr, nullptr, 0);
    co_await std::move(fetch);
    *ok = download.errorCode() == WebRequestDownload::ErrorCodeEnum::None && FileExists(download.fullName());
}

// insert does not refuse a key already present, so IsClaimed must have been false: with two claims
// on one key, the first to end would free it for both. The kept pointer makes the destructor erase
// from the same set.
GamePictures::Claim::Claim(std::string key) : m_key(std::move(key)), m_busy(Busy()) { m_busy->insert(m_key); }

GamePictures::Claim::~Claim() { m_busy->erase(m_key); }

bool GamePictures::IsClaimed(const std::string& key) { return Busy()->count(key) > 0; }


/*
 * Keeps one state object for the run in BridgeState. Load reads it from the file on first use, and
 * later calls return the same object. Changes stay in memory until Save writes them out.
 */
#include "packages/catalogue/LocalGameStateInfo.h"

#include <chrono>

#include "core/bridge/BridgeState.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "packages/layout/JsonConfigReader.h"
#include "packages/layout/JsonConfigWriter.h"

namespace {

struct Holder {
    std::shared_ptr<LocalGameStateInfo> instance;
};

} // namespace

std::string LocalGameStateInfo::FilePath() {
    std::string root = engine::Application::persistentDataPath();
    // An empty root leaves the bare file name, which is then relative to the working directory.
    return root.empty() ? std::string(FILE_NAME) : root + "/" + FILE_NAME;
}

std::shared_ptr<LocalGameStateInfo> LocalGameStateInfo::Load() {
    Holder& holder = BridgeState<Holder>::Get();
    if (holder.instance) return holder.instance;
    std::optional<LocalGameStateInfo> read;
    if (std::optional<std::string> text = FileHelper::ReadAllBytes(FilePath())) {
        read = JsonConfigReader::ReadFromString<LocalGameStateInfo>(*text);
    }
    // A failed read caches the empty state too, so the file is not tried again while this instance
    // is held.
    holder.instance = std::make_shared<LocalGameStateInfo>(read ? std::move(*read) : LocalGameStateInfo());
    return holder.instance;
}

bool LocalGameStateInfo::Save() const {
    auto start = std::chrono::steady_clock::now();
    bool ok = JsonConfigWriter::WriteToFile(*this, FilePath());
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The time is logged even when the write fails; only the result tells the two apart.
    engine::Log::Info("LocalGameStateInfo Save use " + std::to_string(ms) + "ms");
    return ok;
}

std::vector<std::string> LocalGameStateInfo::GetGameList() const {
    return mLocalGameStateInfo.Keys();
}

GameStateInfo* LocalGameStateInfo::GetGameStateInfo(const std::string& gamename) {
    // The pointer is borrowed from the map: replacing or removing the entry can free the record.
    return mLocalGameStateInfo.Find(gamename);
}

BannerInfo* LocalGameStateInfo::GetBannerInfo(const std::string& gamename) { return mLocalBannerInfoDic.Find(gamename); }

#include "packages/download/StagedUpdate.h"

#include <algorithm>
#include <filesystem>

#include "engine/runtime/Log.h"
#include "engine/storage/AtomicFile.h"
#include "packages/layout/Common.h"
#include "packages/layout/JsonConfigReader.h"
#include "packages/layout/JsonConfigWriter.h"
#include "packages/layout/PathName.h"

namespace fs = std::filesystem;

namespace {

std::string Join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::string MarkPath(const StagedUpdate::Folders& folders) {
    return Join(folders.staging, StagedUpdate::COMMIT_MARK_FILE_NAME);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Renames a staged file over its live counterpart (making the live folder); the folder's entry is flushed by
// the caller.
bool RenameInto(const std::string& from, const fs::path& target) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    fs::rename(from, target, ec);
    if (ec) {
        engine::Log::Error("StagedUpdate: cannot move " + from + " to " + target.string() + ": " + ec.message());
        return false;
    }
    return true;
}

bool MoveInto(const std::string& from, const std::string& to) {
    const fs::path target(to);
    if (!RenameInto(from, target)) return false;
    engine::AtomicFile::SyncFolder(target.parent_path());
    return true;
}

// Moves a staged bundle; the live folder it went into is added to touched (once) for a later flush.
bool MoveStaged(const StagedUpdate::Folders& folders, const std::string& name, std::vector<fs::path>& touched) {
    if (!StagedUpdate::IsSafeBundleName(name)) return true; // never staged: nothing to move
    const std::string staged = Join(folders.staging, name);
    const std::string live = Join(folders.live, name);
    if (IsFile(staged)) {
        const fs::path target(live);
        if (!RenameInto(staged, target)) return false;
        if (std::find(touched.begin(), touched.end(), target.parent_path()) == touched.end())
            touched.push_back(target.parent_path());
        return true;
    }
    // Moved by an earlier attempt, or lost: either way no later attempt can do more.
    if (!IsFile(live)) engine::Log::Error("StagedUpdate: staged bundle missing: " + staged);
    return true;
}

} // namespace

StagedUpdate::Folders StagedUpdate::ForPackage(const std::string& gamePackName) {
    const std::string package = Common::ToLower(gamePackName);
    return {Join(Common::PATH(), package), Join(Common::CACHE_PATH(), package)};
}

bool StagedUpdate::IsSafeBundleName(const std::string& name) {
    if (name == Common::MAIN_MANIFEST_FILE_NAME || name == Common::RESOURCES_MANIFEST_FILE_NAME ||
        name == Common::RESOURCES_PACKAGE_FILE_NAME || name == COMMIT_MARK_FILE_NAME || name == DOWNLOAD_CACHE_FILE_NAME)
        return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = name.find('/', start);
        if (!PathName::IsSafeComponent(name.substr(start, slash - start))) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool StagedUpdate::WriteCommitMark(const Folders& folders, const CommitData& data) {
    return JsonConfigWriter::WriteToFile(data, MarkPath(folders));
}

std::optional<StagedUpdate::CommitData> StagedUpdate::ReadCommitMark(const Folders& folders) {
    return JsonConfigReader::ReadFromFile<CommitData>(MarkPath(folders));
}

bool StagedUpdate::HasCommitMark(const Folders& folders) { return IsFile(MarkPath(folders)); }

bool StagedUpdate::MoveBundle(const Folders& folders, const std::string& name) {
    std::vector<fs::path> touched;
    const bool moved = MoveStaged(folders, name, touched);
    for (const auto& folder : touched) engine::AtomicFile::SyncFolder(folder);
    return moved;
}

bool StagedUpdate::MoveBundles(const Folders& folders, const std::vector<std::string>& names, std::string* failed) {
    // Each live folder is flushed once after its moves rather than after every one: until the manifests move,
    // the mark makes a later attempt repeat any move a crash lost, so only the order against them matters.
    std::vector<fs::path> touched;
    bool moved = true;
    for (const auto& name : names) {
        if (MoveStaged(folders, name, touched)) continue;
        if (failed) *failed = name;
        moved = false;
        break;
    }
    for (const auto& folder : touched) engine::AtomicFile::SyncFolder(folder);
    return moved;
}

bool StagedUpdate::DeleteBundle(const Folders& folders, const std::string& name) {
    if (!IsSafeBundleName(name)) return false;
    std::error_code ec;
    fs::remove(Join(folders.live, name), ec);
    return !ec;
}

bool StagedUpdate::MoveManifest(const Folders& folders, const std::string& fileName) {
    const std::string staged = Join(folders.staging, fileName);
    if (!IsFile(staged)) return true; // moved by an earlier attempt
    return MoveInto(staged, Join(folders.live, fileName));
}

void StagedUpdate::EndCommit(const Folders& folders) {
    std::error_code ec;
    fs::remove(MarkPath(folders), ec);
    fs::remove_all(folders.staging, ec);
}

bool StagedUpdate::Commit(const Folders& folders) {
    std::optional<CommitData> data = ReadCommitMark(folders);
    if (!data) {
        engine::Log::Error("StagedUpdate: unreadable commit mark " + MarkPath(folders));
        return false;
    }
    // A move that failed leaves its file staged and the mark in place, so the next attempt retries it before
    // the manifests are moved.
    if (!MoveBundles(folders, data->Moves)) return false;
    for (const auto& name : data->Deletes) DeleteBundle(folders, name);
    if (!MoveManifest(folders, Common::RESOURCES_MANIFEST_FILE_NAME)) return false;
    if (!MoveManifest(folders, Common::MAIN_MANIFEST_FILE_NAME)) return false;
    EndCommit(folders);
    return true;
}

bool StagedUpdate::FinishPendingCommit(const std::string& gamePackName) {
    if (gamePackName.empty()) return true;
    Folders folders = ForPackage(gamePackName);
    if (!HasCommitMark(folders)) return true;
    engine::Log::Info(gamePackName + "  finishing a staged update");
    return Commit(folders);
}

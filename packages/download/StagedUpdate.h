#pragma once
// The staged form of a package update. The new version's changed and new bundles and its two manifests
// arrive in the package's staging folder (Common::CACHE_PATH() + "/" + package) while the live folder keeps
// the installed version whole. Once every bundle is there and verified, a commit mark listing the bundles to
// move and the bundles to drop is written into the staging folder; then the bundles are renamed into the live
// folder, the dropped ones deleted, the resources manifest and the main manifest moved last, and the mark and
// the staging folder removed. Every step can be repeated, so a mark left by a run that was killed is finished
// by the next run or launch (FinishPendingCommit).
#include <optional>
#include <string>
#include <vector>

class StagedUpdate {
public:
    static constexpr const char* COMMIT_MARK_FILE_NAME = "UpdateCommit.cfg";
    static constexpr const char* DOWNLOAD_CACHE_FILE_NAME = "DownloadCache.cfg";

    // The commit mark's record.
    struct CommitData {
        std::vector<std::string> Moves;   // staged bundles to rename into the live folder
        std::vector<std::string> Deletes; // live bundles the new version drops

        template <class V>
        void VisitFields(V& v) {
            v("Moves", Moves);
            v("Deletes", Deletes);
        }
    };

    struct Folders {
        std::string live;    // Common::PATH() + "/" + package
        std::string staging; // Common::CACHE_PATH() + "/" + package
    };
    static Folders ForPackage(const std::string& gamePackName);

    // A bundle name from a downloaded manifest that may become a path below a package folder: "/"-separated
    // parts, none empty, "." or "..", no backslash, and not one of the package's own file names.
    static bool IsSafeBundleName(const std::string& name);

    // Writes the mark atomically; false when it cannot be written (nothing is committed then).
    static bool WriteCommitMark(const Folders& folders, const CommitData& data);
    static std::optional<CommitData> ReadCommitMark(const Folders& folders);
    static bool HasCommitMark(const Folders& folders);

    // The steps of a commit, each safe to repeat. False when something could not be done (logged).
    static bool MoveBundle(const Folders& folders, const std::string& name);
    // MoveBundle for each name in order, stopping at the first that fails (its name in failed); the live
    // folders are flushed once at the end.
    static bool MoveBundles(const Folders& folders, const std::vector<std::string>& names, std::string* failed = nullptr);
    static bool DeleteBundle(const Folders& folders, const std::string& name);
    // Moves a staged manifest into the live folder when it is still staged.
    static bool MoveManifest(const Folders& folders, const std::string& fileName);
    // Removes the mark, then the staging folder.
    static void EndCommit(const Folders& folders);

    // All steps of the mark at once. True when the commit is finished.
    static bool Commit(const Folders& folders);
    // Finishes a commit mark left in the package's staging folder; true when none was left or it finished.
    static bool FinishPendingCommit(const std::string& gamePackName);
};

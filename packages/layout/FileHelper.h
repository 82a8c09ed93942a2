#pragma once
// File and folder utilities of the package layer, among them the copy of a file out of the shipped data
// folder (a plain folder, or an address on platforms that ship their data inside the app).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"

class FileHelper {
public:
    using NotifyCallback = std::function<void(const std::string& destination)>;

    // A plain path is read as a file; an address ("://") through a web read. Ends on a later frame.
    static engine::Routine CopyShippedFileToFile(std::string src, std::string dest);
    // The same copy at once: the web read blocks the calling thread.
    static void SyncCopyShippedFileToFile(const std::string& src, const std::string& dest);

    // False when src does not exist; a failing copy throws.
    static bool CopyFile(const std::string& src, const std::string& dest, bool overwrite);
    static void WriteTextToFile(const std::string& path, const std::string& text);
    // Replaces the file atomically (creating its folder); no bytes or length 0 leaves it empty. Throws on a
    // write error.
    static void WriteBytesToFile(const std::string& path, const char* bytes, std::int64_t length);
    static void WriteBytesToFile(const std::string& path, const std::string& bytes) {
        WriteBytesToFile(path, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    // As WriteBytesToFile, but the folder must exist.
    static void CreateBundleFile(const std::string& path, const char* bytes, std::int64_t length);

    static std::int64_t GetFileSize(const std::string& filePath);
    // Whole kilobytes per file, summed over the folder and all its subfolders.
    static std::int32_t GetAllFileSize(const std::string& filePath);
    static std::uint32_t GetFileCrc(const std::string& filePath);

    // Deletes path + name (joined as given); refuses a name that is empty, holds a separator or is "..".
    static void DeleteFile(const std::string& path, const std::string& name);
    // Deletes path + "/" + filesName (a file or a folder); false when it is missing, the name is refused or
    // the delete fails.
    static bool DeleteFiles(const std::string& path, const std::string& filesName);
    // Deletes each file, then each subfolder, directly in path, skipping entries whose permission bits share
    // a bit with filter.
    static void DeleteAllChild(const std::string& path, unsigned filter);
    static void ConfirmDirectory(const std::string& dir);

    static bool IsIgnoreFile(const std::string& fileName, const std::vector<std::string>* ignoreExtensions);
    static bool IsIgnoreFolder(const std::string& fullName, const std::vector<std::string>* ignoreFolders);
    // Recursive copy; answers false when a copy failed (the error is logged).
    static bool CopyDirectoryAllChildren(const std::string& srcFolder, std::string destFolder,
                                         const std::vector<std::string>* ignoreExtensions,
                                         const std::vector<std::string>* ignoreFolders, bool isCover,
                                         const NotifyCallback& notifyCallback);

    // Reads the bundle at path + "/" + name and instantiates its main asset (the first one it holds).
    static engine::Routine LoadBundleFromLocal(std::string path, std::string name);

    static std::string GetPathWithoutExtension(const std::string& fullName);
    static std::string AbsoluteToRelativePath(const std::string& rootPath, const std::string& absolutePath);

    // The bytes of a plain file, or none when it cannot be read.
    static std::optional<std::string> ReadAllBytes(const std::string& path);
};

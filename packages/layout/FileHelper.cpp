/*
 * Reads, writes, copies and deletes files for the package code. Sources may be plain paths or
 * addresses, and the shipped-file copies choose between a direct read and a web request by looking
 * for "://". Writes made from bytes end in CreateBundleFile, which hands the content to AtomicFile
 * and throws on failure. Other failures are reported in different ways, by a log entry, a false or
 * zero result, or not at all, so check each method before relying on its outcome.
 */
#include "packages/layout/FileHelper.h"

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "core/services/CryptUtils.h"
#include "engine/assets/AssetBundle.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/serial/Template.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/AtomicFile.h"
#include "packages/layout/PathName.h"

namespace fs = std::filesystem;

namespace {

// Shipped files are not plain files on every platform: on Android they lie inside the application
// package and are reached by an address.
bool IsAddress(const std::string& src) { return src.find("://") != std::string::npos; }

void ReplaceAll(std::string& s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
}

// Holds the whole file in memory and ends each failure in the log, so callers need no handler but
// also get no result.
void CopyPlainFile(const std::string& src, const std::string& dest) {
    std::optional<std::string> bytes = FileHelper::ReadAllBytes(src);
    if (!bytes) {
        engine::Log::Error("Not exist: " + src);
        return;
    }
    try {
        FileHelper::WriteBytesToFile(dest, *bytes);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()) + "\nsrc :" + src + "\ndest:" + dest);
    }
}

} // namespace

std::optional<std::string> FileHelper::ReadAllBytes(const std::string& path) {
    std::error_code ec;
    // A folder or a missing path gives no value, which callers can tell apart from a file without
    // content.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    return engine::AtomicFile::Read(path);
}

// Failures are only logged. A caller that needs the copy has to look for dest afterwards.
engine::Routine FileHelper::CopyShippedFileToFile(std::string src, std::string dest) {
    if (IsAddress(src)) {
        std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(src);
        request->SendWebRequest();
        co_await request;
        if (request->result != engine::WebRequestResult::Success) {
            engine::Log::Error(request->error + "\nurl:" + request->url + "\nsrc :" + src + "\ndest:" + dest);
            co_return;
        }
        while (!request->isDone) co_await engine::NextFrame{};
        // WriteBytesToFile throws when the folder or the file cannot be written; caught here, the
        // error does not travel into the awaiting routine.
        try {
            WriteBytesToFile(dest, request->downloadHandler.Text());
        } catch (const std::exception& e) {
            engine::Log::Error(std::string(e.what()) + "\nsrc :" + src + "\ndest:" + dest);
        }
        co_return;
    }
    CopyPlainFile(src, dest);
    // The direct copy is already complete here; the extra frame makes this branch suspend as the
    // request branch does.
    co_await engine::NextFrame{};
}

// Blocks the calling thread until the copy is over, waiting on the request driver in steps of 10
// ms. For code that cannot await.
void FileHelper::SyncCopyShippedFileToFile(const std::string& src, const std::string& dest) {
    if (!IsAddress(src)) {
        CopyPlainFile(src, dest);
        return;
    }
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(src);
    request->SendWebRequest();
    while (!request->isDone) engine::WebRequestDriver::Instance().Wait(std::chrono::milliseconds(10));
    if (request->result != engine::WebRequestResult::Success) {
        engine::Log::Error(request->error + ":" + request->url + " src:" + src + " dest:" + dest);
        return;
    }
    try {
        WriteBytesToFile(dest, request->downloadHandler.Text());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()) + ":" + request->url + " src:" + src + " dest:" + dest);
    }
}

// Returns false only for a missing source. Other failures throw, and so does an existing dest when
// overwrite is false.
bool FileHelper::CopyFile(const std::string& src, const std::string& dest, bool overwrite) {
    if (!fs::exists(src)) return false;
    fs::path target(dest);
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    fs::copy_file(src, dest, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
    return true;
}

void FileHelper::WriteTextToFile(const std::string& path, const std::string& text) { WriteBytesToFile(path, text); }

void FileHelper::WriteBytesToFile(const std::string& path, const char* bytes, std::int64_t length) {
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    CreateBundleFile(path, bytes, length);
}

// Unlike WriteBytesToFile it does not create the folder, and throws if that is missing. A bare
// file name has no parent path and skips the check. Null bytes or a length of zero or less write
// an empty file.
void FileHelper::CreateBundleFile(const std::string& path, const char* bytes, std::int64_t length) {
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path() && !fs::is_directory(target.parent_path(), ec))
        throw std::runtime_error("cannot write " + path + ": its folder does not exist");
    std::string_view content;
    if (bytes && length > 0) content = std::string_view(bytes, static_cast<size_t>(length));
    std::string error;
    if (!engine::AtomicFile::Write(path, content, &error)) throw std::runtime_error("cannot write " + path + ": " + error);
}

std::int64_t FileHelper::GetFileSize(const std::string& filePath) {
    std::error_code ec;
    auto size = fs::file_size(filePath, ec);
    // A file that is missing or cannot be queried gives 0, the same as an empty one.
    return ec ? 0 : static_cast<std::int64_t>(size);
}

// The sum is in units of 1024 bytes, not in bytes.
std::int32_t FileHelper::GetAllFileSize(const std::string& filePath) {
    std::error_code ec;
    if (!fs::is_directory(filePath, ec)) return 0;
    std::int64_t total = 0;
    for (auto it = fs::recursive_directory_iterator(filePath, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code sizeError;
        // Each file is rounded down before it is added: files of 1500 and 1000 bytes count 1 and
        // 0, so the total is 1.
        if (it->is_regular_file(sizeError)) total += static_cast<std::int64_t>(it->file_size(sizeError) / 1024);
    }
    return static_cast<std::int32_t>(total);
}

std::uint32_t FileHelper::GetFileCrc(const std::string& filePath) {
    std::optional<std::string> bytes = ReadAllBytes(filePath);
    // 0 also stands for a file that could not be read, so it says nothing certain about the
    // content.
    if (!bytes) return 0;
    return static_cast<std::uint32_t>(CryptUtils::CRC32(CryptUtils::Bytes(bytes->begin(), bytes->end())));
}

void FileHelper::DeleteFile(const std::string& path, const std::string& name) {
    if (!PathName::IsSafeComponent(name)) {
        engine::Log::Error("Refused to delete \"" + name + "\" in " + path);
        return;
    }
    std::error_code ec;
    // The two texts are joined without a separator, so path has to end with one: "cache/" and "a"
    // give "cache/a". A failed removal is ignored.
    fs::remove(path + name, ec);
}

// Removes one named entry of the folder, with everything below it if it is a folder itself. A
// missing entry gives false, so true means that something was there and is gone.
bool FileHelper::DeleteFiles(const std::string& path, const std::string& filesName) {
    if (!PathName::IsSafeComponent(filesName)) return false;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    fs::path target = fs::path(path) / filesName;
    if (!fs::exists(target, ec)) return false;
    fs::remove_all(target, ec);
    return !ec;
}

void FileHelper::DeleteAllChild(const std::string& path, unsigned filter) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return;
    // Entries are collected first and deleted after the walk, because it is unspecified whether a
    // directory iterator notices changes made while it runs.
    std::vector<fs::path> files, folders;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
        std::error_code statusError;
        auto status = entry.symlink_status(statusError);
        // An entry sharing any permission bit with filter is kept: octal 0200 spares whatever its
        // owner may write, while 0 spares nothing. Only direct children are tested; a deleted
        // folder takes its whole content along.
        if (static_cast<unsigned>(status.permissions()) & filter) continue;
        (entry.is_directory(statusError) ? folders : files).push_back(entry.path());
    }
    for (const auto& f : files) fs::remove(f, ec);
    for (const auto& d : folders) fs::remove_all(d, ec);
}

void FileHelper::ConfirmDirectory(const std::string& dir) {
    std::error_code ec;
    // A failure to create the folder is not reported; a later write into it will fail instead.
    if (!fs::is_directory(dir, ec)) fs::create_directories(dir, ec);
}

bool FileHelper::IsIgnoreFile(const std::string& fileName, const std::vector<std::string>* ignoreExtensions) {
    if (!ignoreExtensions) return false;
    // The extension includes its dot and is only the last one, so "a.tar.gz" gives ".gz". List
    // entries need the dot and the same letter case.
    std::string extension = fs::path(fileName).extension().string();
    for (const auto& e : *ignoreExtensions)
        if (e == extension) return true;
    return false;
}

bool FileHelper::IsIgnoreFolder(const std::string& fullName, const std::vector<std::string>* ignoreFolders) {
    if (!ignoreFolders) return false;
    // Trailing separators must go first, since the file name part of "a/b/" is empty while that of
    // "a/b" is "b". Only this last name is compared with the list.
    std::string trimmed = fullName;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    std::string last = fs::path(trimmed).filename().string();
    for (const auto& f : *ignoreFolders)
        if (f == last) return true;
    return false;
}

// Copies the files of a folder first and then calls itself for each subfolder. The callback gets
// the destination path of each file actually copied, not of skipped ones. An exception ends the
// work on the current folder, its subfolders included, and what was already copied stays.
bool FileHelper::CopyDirectoryAllChildren(const std::string& srcFolder, std::string destFolder,
                                          const std::vector<std::string>* ignoreExtensions,
                                          const std::vector<std::string>* ignoreFolders, bool isCover,
                                          const NotifyCallback& notifyCallback) {
    // An ignored folder counts as success, so it does not turn the caller's result to false.
    if (IsIgnoreFolder(srcFolder, ignoreFolders)) return true;
    if (destFolder.empty() || destFolder.back() != '/') destFolder += '/';
    try {
        std::vector<fs::directory_entry> files, folders;
        for (const auto& entry : fs::directory_iterator(srcFolder))
            (entry.is_directory() ? folders : files).push_back(entry);
        for (const auto& file : files) {
            std::string dest = destFolder + file.path().filename().string();
            // Tested before the existing destination is touched, so an ignored file never removes
            // its counterpart there.
            if (IsIgnoreFile(file.path().filename().string(), ignoreExtensions)) continue;
            if (fs::exists(dest)) {
                if (!isCover) continue;
                fs::remove(dest);
            }
            // The folder is created only when a file is about to go in, so a source folder without
            // files to copy leaves no empty one behind.
            if (!fs::exists(destFolder)) {
                fs::create_directories(destFolder);
                fs::permissions(destFolder, fs::status(srcFolder).permissions());
            }
            fs::copy_file(file.path(), dest, fs::copy_options::overwrite_existing);
            if (notifyCallback) notifyCallback(dest);
        }
        // The recursive call stands before "&& ok", so the remaining subfolders are still copied
        // after one has failed; the other order would skip them.
        bool ok = true;
        for (const auto& folder : folders)
            ok = CopyDirectoryAllChildren(folder.path().string(), destFolder + folder.path().filename().string(),
                                          ignoreExtensions, ignoreFolders, isCover, notifyCallback) && ok;
        return ok;
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return false;
    }
}

// Instantiates the first asset the bundle lists, if it loads as a template. A failed request is
// logged, while an unusable or empty bundle ends the routine silently.
engine::Routine FileHelper::LoadBundleFromLocal(std::string path, std::string name) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get("file:///" + path + "/" + name);
    request->SendWebRequest();
    co_await request;
    if (request->result != engine::WebRequestResult::Success) {
        engine::Log::Error(request->error + "\nurl:" + request->url);
        co_return;
    }
    std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromMemory(request->downloadHandler.Text());
    if (!bundle) co_return;
    std::vector<std::string> names = bundle->GetAllAssetNames();
    if (!names.empty()) {
        if (auto main = bundle->LoadAsset<engine::Template>(names.front())) engine::Instantiate(*main);
    }
}

std::string FileHelper::GetPathWithoutExtension(const std::string& fullName) {
    // Cuts at the last dot of the text: "ui/icons.tar.gz" gives "ui/icons.tar".
    size_t dot = fullName.rfind('.');
    return dot == std::string::npos ? fullName : fullName.substr(0, dot);
}

// Only absolutePath has its backslashes turned, so rootPath must already use "/". With root
// "AssetBundle", "data\AssetBundle\mainapp\x" gives "mainapp/x".
std::string FileHelper::AbsoluteToRelativePath(const std::string& rootPath, const std::string& absolutePath) {
    std::string path = absolutePath;
    ReplaceAll(path, '\\', '/');
    // The last occurrence of the root counts. If the root is empty or not found, the whole path
    // comes back with its slashes turned.
    size_t at = rootPath.empty() ? std::string::npos : path.rfind(rootPath);
    if (at == std::string::npos) return path;
    size_t start = at + rootPath.size();
    if (start < path.size() && path[start] == '/') ++start;
    return path.substr(start);
}

// Directory removal and the merge of one directory tree into another.
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "core/services/Extensions.h"

namespace fs = std::filesystem;

namespace {

// Without trailing separators and spaces; a path made only of them keeps its first character (the root).
fs::path TrimDirectoryPath(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\' || trimmed.back() == ' '))
        trimmed.pop_back();
    return fs::path(trimmed);
}

// Entries are made writable first, so that read-only files and folders go too.
void MakeWritable(const fs::path& path, bool directory) {
    std::error_code ignored;
    const fs::perms wanted = directory ? fs::perms::owner_all : (fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(path, wanted, fs::perm_options::add | fs::perm_options::nofollow, ignored);
}

// Files first, then each sub-directory the same way, then the directory itself. Links are never followed.
void DeleteTree(const fs::path& directory) {
    MakeWritable(directory, true);
    std::vector<fs::path> subdirectories;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        const fs::file_status status = entry.symlink_status();
        if (fs::is_directory(status)) {
            subdirectories.push_back(entry.path());
            continue;
        }
        if (!fs::is_symlink(status)) MakeWritable(entry.path(), false);
        fs::remove(entry.path());
    }
    for (const fs::path& sub : subdirectories) DeleteTree(sub);
    fs::remove(directory);
}

// Replaces any file at to. Across file systems the copy lands under a temporary name first, so that the file
// it replaces is never left half written.
void MoveFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return;
    if (ec != std::errc::cross_device_link) throw fs::filesystem_error("MoveDirectory: cannot move the file", from, to, ec);
    fs::path temporary = to;
    temporary += ".moving";
    if (fs::is_symlink(fs::symlink_status(from)))
        fs::copy_symlink(from, temporary);
    else
        fs::copy_file(from, temporary, fs::copy_options::overwrite_existing);
    fs::rename(temporary, to);
    fs::remove(from);
}

// True when inner is outer or lies below it (both absolute and normalised).
bool IsSameOrInside(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue; // the empty last element of a path ending in a separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

fs::path Resolved(const fs::path& path) { return fs::weakly_canonical(fs::absolute(path)); }

// A link anywhere between the target and a folder the move writes into would send files out of the target.
void RefuseLinksBelow(const fs::path& target, const fs::path& folder) {
    fs::path at = target;
    for (const fs::path& part : folder) {
        if (part.empty() || part == ".") continue;
        at /= part;
        if (fs::is_symlink(fs::symlink_status(at)))
            throw fs::filesystem_error("MoveDirectory: the target holds a link where a folder goes", at,
                                       std::make_error_code(std::errc::too_many_symbolic_link_levels));
    }
}

} // namespace

void Extensions::DeleteDirectory(const std::string& path) {
    // "link/" names the folder the link points to; the link is what goes, with or without the separator.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const fs::path directory(trimmed);
    const fs::file_status status = fs::symlink_status(directory);
    if (fs::is_symlink(status)) {
        fs::remove(directory); // the link goes, not what it points to
        return;
    }
    if (!fs::is_directory(status))
        throw fs::filesystem_error("DeleteDirectory: no such directory", directory,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    DeleteTree(directory);
}

void Extensions::MoveDirectory(const std::string& source, const std::string& target) {
    const fs::path from = TrimDirectoryPath(source);
    const fs::path to = TrimDirectoryPath(target);
    if (from.empty() || to.empty())
        throw std::invalid_argument("MoveDirectory: the source and the target must be given");
    if (!fs::is_directory(from))
        throw fs::filesystem_error("MoveDirectory: no such source directory", from,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    // Moving a tree into itself would move files onto themselves or into the tree that is removed at the end.
    if (IsSameOrInside(Resolved(to), Resolved(from)))
        throw std::invalid_argument("MoveDirectory: the target " + to.string() + " is the source " + from.string() +
                                    " or lies inside it");

    // Every file under the source, grouped by its folder relative to the source, in the order met.
    std::vector<std::pair<fs::path, std::vector<fs::path>>> groups;
    std::map<fs::path, std::size_t> groupOf;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        if (fs::is_directory(entry.symlink_status())) continue;
        fs::path folder = entry.path().parent_path().lexically_relative(from);
        auto [it, added] = groupOf.try_emplace(folder, groups.size());
        if (added) groups.push_back({folder, {}});
        groups[it->second].second.push_back(entry.path());
    }

    for (const auto& group : groups) RefuseLinksBelow(to, group.first);
    for (const auto& [folder, files] : groups) {
        const fs::path destination = (folder.empty() || folder == ".") ? to : to / folder;
        fs::create_directories(destination);
        for (const fs::path& file : files) MoveFile(file, destination / file.filename());
    }
    Extensions::DeleteDirectory(from.string());
}

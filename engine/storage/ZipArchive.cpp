/*
 * Reads and writes zip archives through libzip. Opening a file or a byte string copies the
 * archive's directory into a list once; lookups and extraction checks use that list, while entry
 * data is fetched from the shared libzip handle by index, under a mutex. The creating functions
 * are static and need no open archive: one path builds the zip in memory, and the folder path lets
 * libzip write a temp file that then replaces the target. Failures come back as false or an empty
 * optional, with the text stored only if the caller passed a string for it.
 */
#include "engine/storage/ZipArchive.h"

#include "engine/storage/AtomicFile.h"
#include "engine/storage/AtomicFileWriter.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <zip.h>

namespace engine {

namespace {

// 65536 bytes. The reading loops keep a buffer of this size on the stack, so a much larger value
// could exhaust a small thread stack.
constexpr std::size_t CHUNK = 1 << 16;
// What libzip refuses to write: an archive with no entries is just its end-of-directory record.
const std::string EMPTY_ZIP("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// The constant false lets bool functions fail with a single return statement; functions returning
// an optional ignore it and return nullopt themselves. A null error drops the text.
bool SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// For zip_open failures, where there is no handle to ask for a message. The text is copied into a
// std::string before zip_error_fini, which may free what the pointer refers to.
std::string CodeText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// The relative path parts an entry name stands for, or empty with `why` set when it would leave the folder.
// A backslash counts as a separator, as the tools that write such names mean it.
std::optional<std::vector<std::string>> SafeParts(std::string_view name, std::string& why) {
    std::string path(name);
    // Done before any check, so that the tests below have one separator to look for: "..\x" is
    // judged as "../x".
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path[0] == '/') {
        why = "absolute path";
        return std::nullopt;
    }
    // Catches "C:x" as well as "C:/x". The cast is needed because isalpha is undefined for
    // negative char values.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        why = "drive letter";
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= gives an empty name or a trailing separator one last, empty part, which is dropped
    // below. For "a/b/" start goes 0, 2, 4, then 5 ends the loop with parts a and b.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would end up inside the folder. Only
        // a whole part counts, so "..a" is an ordinary name.
        if (part == "..") {
            why = "\"..\" segment";
            return std::nullopt;
        }
        // Doubled separators and "." vanish: "a//./b" gives a and b. A name made only of these
        // yields an engaged optional holding an empty list, which the caller must tell apart from
        // a refusal.
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

// The trailing separator is the sole mark of a folder, for reading and writing alike. The empty
// test must come first, as back() on an empty view is undefined.
bool IsDirectoryName(std::string_view name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

// Level 0 stores the bytes uncompressed; the other levels go to deflate.
int Method(const ZipWriteOptions& options) { return options.compressionLevel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE; }

// The creating functions call this before they make anything, so a bad level leaves no file or
// handle to clean up.
bool CheckOptions(const ZipWriteOptions& options, std::string* error) {
    if (options.compressionLevel < 0 || options.compressionLevel > 9)
        return SetError(error, "compression level must be 0..9, got " + std::to_string(options.compressionLevel));
    return true;
}

// Compression and time stamp of a freshly added entry.
bool Describe(zip_t* zip, zip_int64_t index, bool isDirectory, const ZipWriteOptions& options, std::time_t now,
              std::string* error) {
    // Callers have already turned away negative indexes, which would become huge here.
    auto at = static_cast<zip_uint64_t>(index);
    // Folder entries hold no data, so they get a time stamp only.
    if (!isDirectory && zip_set_file_compression(zip, at, Method(options),
                                                 static_cast<zip_uint32_t>(options.compressionLevel)) != 0)
        return SetError(error, zip_strerror(zip));
    if (zip_file_set_mtime(zip, at, options.modifiedTime.value_or(now), 0) != 0) return SetError(error, zip_strerror(zip));
    return true;
}

} // namespace

// Kept behind a unique_ptr so that moving a ZipArchive leaves this object where it is. libzip
// holds a pointer into bytes, and a short string keeps its characters inside the string object, so
// moving the string itself would leave that pointer dangling.
struct ZipArchive::State {
    zip_t* zip = nullptr;
    std::string bytes; // backs an archive opened from memory
    std::vector<ZipEntry> entries;
    std::mutex mutex;  // libzip handles are not safe for concurrent reads
    // zip_discard closes without writing. It runs before the members are destroyed, so bytes still
    // exists while libzip lets go of it.
    ~State() {
        if (zip) zip_discard(zip);
    }
};

ZipArchive::ZipArchive(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete State to
// delete it. A moved-from archive has a null state: it may be assigned to or destroyed, but its
// other methods would dereference null.
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

namespace {

// Fills the list in archive order, so an entry's index equals its position. On failure the caller
// returns and its State closes the handle.
bool LoadEntries(zip_t* zip, std::vector<ZipEntry>& entries, std::string* error) {
    zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0) return SetError(error, zip_strerror(zip));
    entries.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0) return SetError(error, zip_strerror(zip));
        ZipEntry entry;
        entry.index = static_cast<std::uint64_t>(i);
        // libzip flags which stat fields it filled in; one without its flag is replaced by an
        // empty name or 0 instead of being read.
        entry.name = (stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : "";
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
        entry.crc = (stat.valid & ZIP_STAT_CRC) ? stat.crc : 0;
        entry.modified = (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0;
        entry.isDirectory = IsDirectoryName(entry.name);
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace

std::optional<ZipArchive> ZipArchive::OpenFile(const std::filesystem::path& path, std::string* error) {
    // libzip takes an empty file for an empty archive; a real one has at least its end record.
    std::error_code ec;
    // A missing path or a folder is not a regular file, so it goes on to zip_open and gets
    // libzip's own message.
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec) {
        SetError(error, "cannot open zip " + path.string() + ": the file is empty");
        return std::nullopt;
    }
    // Made before the handle is opened, so that each later return closes the handle through
    // State's destructor.
    auto state = std::make_unique<State>();
    int code = 0;
    state->zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!state->zip) {
        SetError(error, "cannot open zip " + path.string() + ": " + CodeText(code));
        return std::nullopt;
    }
    if (!LoadEntries(state->zip, state->entries, error)) return std::nullopt;
    return ZipArchive(std::move(state));
}

std::optional<ZipArchive> ZipArchive::OpenBytes(std::string bytes, std::string* error) {
    if (bytes.empty()) {
        SetError(error, "cannot open zip: no bytes");
        return std::nullopt;
    }
    auto state = std::make_unique<State>();
    // The bytes must reach their final place before their address is taken: the source made below
    // neither copies nor frees them.
    state->bytes = std::move(bytes);
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(state->bytes.data(), state->bytes.size(), 0, &zipError);
    if (source) {
        state->zip = zip_open_from_source(source, ZIP_RDONLY, &zipError);
        // The archive takes over the source only when opening succeeds; after a failure it is
        // still ours to free.
        if (!state->zip) zip_source_free(source);
    }
    // Covers both a source that could not be made and an archive that could not be opened. The
    // message is read before zip_error_fini clears it.
    if (!state->zip) {
        SetError(error, std::string("cannot open zip: ") + zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return std::nullopt;
    }
    zip_error_fini(&zipError);
    if (!LoadEntries(state->zip, state->entries, error)) return std::nullopt;
    return ZipArchive(std::move(state));
}

// The list does not change after opening, and the reference stays valid when the archive is moved,
// since State stays in place.
const std::vector<ZipEntry>& ZipArchive::Entries() const { return m_state->entries; }

// A linear, case-sensitive search; with duplicate names the first one wins. The pointer lives as
// long as the archive's State.
const ZipEntry* ZipArchive::Find(std::string_view name) const {
    for (const ZipEntry& entry : m_state->entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

std::optional<std::string> ZipArchive::Read(std::string_view name, std::string* error) const {
    const ZipEntry* entry = Find(name);
    if (!entry) {
        SetError(error, "no entry named '" + std::string(name) + "'");
        return std::nullopt;
    }
    return Read(*entry, error);
}

// The entry must come from this archive, as its index picks the data and its name serves only for
// messages.
std::optional<std::string> ZipArchive::Read(const ZipEntry& entry, std::string* error) const {
    if (entry.isDirectory) {
        SetError(error, "'" + entry.name + "' is a folder entry");
        return std::nullopt;
    }
    // Held to the end, since opening, reading and the handle's error text all use the shared
    // handle.
    std::lock_guard lock(m_state->mutex);
    zip_file_t* file = zip_fopen_index(m_state->zip, entry.index, 0);
    if (!file) {
        SetError(error, "cannot read '" + entry.name + "': " + zip_strerror(m_state->zip));
        return std::nullopt;
    }
    std::string out;
    // The declared size is only a hint: a damaged directory must not make us allocate gigabytes up front.
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(entry.size, std::uint64_t{64} << 20)));
    char buffer[CHUNK];
    // libzip compares the CRC when it reaches the end of the data, so the loop has to go on until
    // a read returns 0 for damage to be noticed.
    for (;;) {
        zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            // The message belongs to the open file, so it must be taken before zip_fclose.
            SetError(error, "cannot read '" + entry.name + "': " + zip_file_strerror(file));
            zip_fclose(file);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    zip_fclose(file);
    return out;
}

// Works in two passes: the first turns each name into checked parts without touching the disk, the
// second creates folders and writes files from that plan.
bool ZipArchive::ExtractAll(const std::filesystem::path& targetFolder, std::string* error) const {
    namespace fs = std::filesystem;
    // The pointers refer to the archive's own list, which stays unchanged during the call.
    struct Plan {
        const ZipEntry* entry;
        std::vector<std::string> parts;
    };
    std::vector<Plan> plan;
    for (const ZipEntry& entry : m_state->entries) {
        std::string why;
        auto parts = SafeParts(entry.name, why);
        if (!parts) return SetError(error, "refused entry '" + entry.name + "': " + why + " leaves the target folder");
        if (parts->empty()) {
            if (entry.isDirectory) continue; // "./" and the like name the target itself
            return SetError(error, "refused entry '" + entry.name + "': names no file");
        }
        plan.push_back({&entry, std::move(*parts)});
    }

    std::error_code ec;
    fs::create_directories(targetFolder, ec);
    // Tests ec and not the return value, because create_directories also returns false when the
    // folder already exists.
    if (ec) return SetError(error, "cannot create " + targetFolder.string() + ": " + ec.message());

    // Held for the whole extraction, so a Read on another thread waits until it ends.
    std::lock_guard lock(m_state->mutex);
    for (const Plan& item : plan) {
        // For "a/b/" both parts are folders to create; for "a/b.txt" only the first is, and the
        // last part names the file.
        const std::size_t folders = item.entry->isDirectory ? item.parts.size() : item.parts.size() - 1;
        fs::path current = targetFolder;
        for (std::size_t i = 0; i < folders; ++i) {
            current /= item.parts[i];
            // symlink_status looks at the link itself instead of following it. Going one level at
            // a time means each parent has been checked before anything is created beneath it. The
            // target folder itself is not tested, so it may be a link.
            fs::file_status status = fs::symlink_status(current, ec);
            if (fs::is_symlink(status))
                return SetError(error, "refused entry '" + item.entry->name + "': " + current.string() + " is a link");
            if (fs::exists(status)) {
                if (!fs::is_directory(status))
                    return SetError(error, "cannot extract '" + item.entry->name + "': " + current.string() +
                                               " is not a folder");
                continue;
            }
            fs::create_directory(current, ec);
            if (ec) return SetError(error, "cannot create " + current.string() + ": " + ec.message());
        }
        if (item.entry->isDirectory) continue;

        fs::path target = current / item.parts.back();
        if (fs::is_directory(fs::symlink_status(target, ec)))
            return SetError(error, "cannot extract '" + item.entry->name + "': a folder is in the way");
        zip_file_t* file = zip_fopen_index(m_state->zip, item.entry->index, 0);
        if (!file) return SetError(error, "cannot read '" + item.entry->name + "': " + zip_strerror(m_state->zip));
        AtomicFileWriter writer(target);
        bool ok = writer.Open(error);
        char buffer[CHUNK];
        // If the writer did not open, the loop is skipped and control still reaches the zip_fclose
        // below, the one place where the entry is closed.
        while (ok) {
            zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                ok = SetError(error, "cannot read '" + item.entry->name + "': " + zip_file_strerror(file));
                break;
            }
            if (n == 0) break;
            if (!writer.Write(buffer, static_cast<std::size_t>(n))) ok = SetError(error, writer.Error());
        }
        zip_fclose(file);
        // Commit runs only after the entry was read to its end without error, so a damaged entry
        // is not committed under its final name.
        if (!ok || !writer.Commit(error)) return false;
    }
    return true;
}

std::optional<std::string> ZipArchive::CreateInMemory(const Contents& entries, std::string* error,
                                                      const ZipWriteOptions& options) {
    if (!CheckOptions(options, error)) return std::nullopt;
    if (entries.empty()) return EMPTY_ZIP;
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    // ZIP_TRUNCATE starts a new archive whatever the source holds. When the buffer could not be
    // made, zip stays null and zipError already says why.
    zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError) : nullptr;
    if (!zip) {
        SetError(error, std::string("cannot create zip: ") + zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        if (buffer) zip_source_free(buffer);
        return std::nullopt;
    }
    zip_error_fini(&zipError);
    zip_source_keep(buffer); // the archive releases it on close; the bytes are read from it afterwards
    // Gives up both references to the buffer: zip_discard drops the archive's and zip_source_free
    // ours. It may be used only until zip_close succeeds, since that call frees zip.
    auto failed = [&](std::string text) -> std::optional<std::string> {
        SetError(error, std::move(text));
        zip_discard(zip);
        zip_source_free(buffer);
        return std::nullopt;
    };

    // Taken once, so that entries without a set time all carry the same stamp.
    const std::time_t now = std::time(nullptr);
    for (const auto& [name, bytes] : entries) {
        if (name.empty()) return failed("empty entry name");
        zip_int64_t index;
        const bool isDirectory = IsDirectoryName(name);
        if (isDirectory) {
            // Bytes paired with a folder name are ignored.
            index = zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source only points at the caller's bytes. They are read in zip_close, so entries
            // must stay unchanged until then.
            zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
            if (!source) return failed(zip_strerror(zip));
            // A successful add takes over the source; a failed one leaves it to us. Without the
            // overwrite flag, a duplicate name fails here.
            index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) zip_source_free(source);
        }
        if (index < 0) return failed("cannot add '" + name + "': " + zip_strerror(zip));
        std::string text;
        if (!Describe(zip, index, isDirectory, options, now, &text)) return failed(text);
    }
    // This is where the data is compressed and written. A failed zip_close leaves the archive
    // open, so discarding it in failed is still right.
    if (zip_close(zip) != 0) return failed(std::string("cannot write zip: ") + zip_strerror(zip));

    std::string out;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_open(buffer) != 0 || zip_source_stat(buffer, &stat) != 0) {
        SetError(error, std::string("cannot read the written zip: ") + zip_error_strerror(zip_source_error(buffer)));
        zip_source_free(buffer);
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(stat.size));
    zip_int64_t got = zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    // The sign is tested first because -1 cast to unsigned would be a huge count. A short read is
    // a failure too, as the zip's directory sits at its end.
    if (got < 0 || static_cast<std::uint64_t>(got) != stat.size) {
        SetError(error, "cannot read the written zip");
        return std::nullopt;
    }
    return out;
}

bool ZipArchive::CreateFromEntries(const Contents& entries, const std::filesystem::path& zipPath, std::string* error,
                                   const ZipWriteOptions& options) {
    // The complete zip is held in memory first, so a failure while building it never touches
    // zipPath.
    std::optional<std::string> bytes = CreateInMemory(entries, error, options);
    return bytes && AtomicFile::Write(zipPath, *bytes, error);
}

bool ZipArchive::CreateFromFolder(const std::filesystem::path& folder, const std::filesystem::path& zipPath,
                                  std::string* error, const ZipWriteOptions& options) {
    namespace fs = std::filesystem;
    if (!CheckOptions(options, error)) return false;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return SetError(error, "not a folder: " + folder.string());

    // The listing is finished before the temp file is created, so a zip written into the same
    // folder does not pack its own temp file.
    std::vector<std::pair<std::string, fs::path>> files;
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        files.emplace_back(fs::relative(it->path(), folder, ec).generic_string(), it->path());
        if (ec) break;
    }
    if (ec) return SetError(error, "cannot list " + folder.string() + ": " + ec.message());
    // Directory order depends on the file system; sorting makes it repeatable. Names compare by
    // character value, so "B.txt" comes before "a.txt".
    std::sort(files.begin(), files.end());
    // A folder holding only empty subfolders ends here too.
    if (files.empty()) return AtomicFile::Write(zipPath, EMPTY_ZIP, error);

    // A bare "out.zip" has no parent, and creating an empty path would fail. In that case ec is
    // still clear from the listing, so the test below passes.
    if (zipPath.has_parent_path()) fs::create_directories(zipPath.parent_path(), ec);
    if (ec) return SetError(error, "cannot create the folder of " + zipPath.string() + ": " + ec.message());
    // libzip writes its own file by path, so it writes the temp file and the rename is ours.
    const fs::path temp = AtomicFile::TempPathFor(zipPath);
    int code = 0;
    // ZIP_EXCL makes an already existing temp file an error instead of adding entries to it.
    zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!zip) return SetError(error, "cannot create " + temp.string() + ": " + CodeText(code));
    // For use while zip is still open. The handle is dropped before the temp file is removed, and
    // the unlink result is ignored because libzip may not have created the file yet.
    auto failed = [&](std::string text) {
        zip_discard(zip);
        ::unlink(temp.c_str());
        return SetError(error, std::move(text));
    };
    const std::time_t now = std::time(nullptr);
    for (const auto& [name, path] : files) {
        // The file is read when the archive is closed, one at a time, never all at once.
        zip_source_t* source = zip_source_file(zip, path.c_str(), 0, -1);
        if (!source) return failed("cannot read " + path.string() + ": " + zip_strerror(zip));
        zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return failed("cannot add '" + name + "': " + zip_strerror(zip));
        }
        std::string text;
        if (!Describe(zip, index, false, options, now, &text)) return failed(text);
    }
    // The source files are read here, so one that disappeared after the listing shows up as a
    // failure at this point, with zipPath still untouched.
    if (zip_close(zip) != 0) return failed("cannot write " + zipPath.string() + ": " + zip_strerror(zip));
    return AtomicFile::Replace(temp, zipPath, error);
}

} // namespace engine

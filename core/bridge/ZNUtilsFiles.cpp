// Folders, reading text from files, the shipped data folder and addresses, property lists, numbered file
// names, file listings, free space and script-held text blocks.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

#include <lua.hpp>

#include "core/bridge/BridgeState.h"
#include "core/bridge/ZNUtils.h"
#include "core/bridge/ZNUtilsPlistLua.h"
#include "core/bridge/ZNUtilsFetch.h"
#include "core/services/BetterList.h"
#include "core/services/FrameActionScheduler.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PropertyList.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::PlistValue;

// The limit for reads that answer at once from an address; the calling thread is held for up to
// this long.
constexpr auto TEXT_WAIT = std::chrono::seconds(10);
// Bounds the zero padding a caller can ask CreateFileName for.
constexpr int MAX_MIN_DIGITS = 99;
// Handles start far from small integers, so that a script's stray number is no handle by accident.
constexpr ZNUtils::AnsiPtr FIRST_ANSI_HANDLE = 0x5A4E0000;

// The run's data behind the listing and text-block methods. The path list is one shared object
// that QueryAllFilePaths refills. The blocks own their text, and nextAnsi only counts up, so a
// released handle is not given out again.
struct FilesState {
    std::shared_ptr<std::vector<std::string>> s_filePaths = std::make_shared<std::vector<std::string>>();
    std::map<ZNUtils::AnsiPtr, std::string> ansiBlocks;
    ZNUtils::AnsiPtr nextAnsi = FIRST_ANSI_HANDLE;
};

FilesState& Files() { return BridgeState<FilesState>::Get(); }

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the ending.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// root + "/" + relative when relative stays inside root; none for an absolute path or one that climbs out.
std::optional<std::string> JoinInside(const std::string& root, const std::string& relative) {
    const fs::path rel(relative);
    if (rel.has_root_path()) return std::nullopt;
    // The check works on the text alone and does not touch the disk. "a/../b" becomes "b" and
    // passes, while "a/../../b" becomes "../b" and is refused. Normalising first matters, since
    // the climb may be hidden behind a folder name.
    const fs::path normal = rel.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") return std::nullopt;
    // The path is returned as it was given, not in its normal form: root "/data" and "a/../b" give
    // "/data/a/../b". An empty relative path gives the root with a slash.
    return root + "/" + relative;
}

// The shipped data folder joined with a relative path, or none (and an error) when it would lead outside.
std::optional<std::string> ShippedPath(const std::string& path, const char* what) {
    std::optional<std::string> joined = JoinInside(engine::Application::streamingAssetsPath(), path);
    if (!joined) Log::Error(std::string("ZNUtils ") + what + ": the path leads outside the shipped data folder: " + path);
    return joined;
}

// A byte-order mark decides the encoding, as text files are read; without one the caller's encoding does.
std::string DecodeFile(std::string_view bytes, TextEncoding encoding) {
    // The marks are cut off before decoding, three bytes for UTF-8 and two for the 16-bit forms,
    // so they do not show up as a character. A mark overrules the encoding that the caller passed.
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return core::text::Decode(bytes.substr(2), TextEncoding::Unicode);
    if (bytes.starts_with("\xFE\xFF")) return core::text::Decode(bytes.substr(2), TextEncoding::BigEndianUnicode);
    return core::text::Decode(bytes, encoding);
}

// True for regular files only, so a folder gives false. The error-code form makes an unreadable or
// missing path false too, instead of throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// An empty optional means failure, already logged, while an empty file gives an empty string. The
// routine form relies on that difference to decide whether to call back.
std::optional<std::string> ReadFileText(const std::string& path, TextEncoding encoding) {
    if (!FileExists(path)) {
        Log::Error("File not exist at: " + path);
        return std::nullopt;
    }
    std::optional<std::string> bytes = engine::AtomicFile::Read(path);
    if (!bytes) {
        Log::Error("ZNUtils ReadFileAllText: cannot read " + path);
        return std::nullopt;
    }
    return DecodeFile(*bytes, encoding);
}

std::string ReadAddressText(const std::string& url, TextEncoding encoding) {
    std::string error;
    std::optional<std::string> body = ZNUtilsFetch::Now(url, TEXT_WAIT, &error);
    if (!body) {
        Log::Error("ZNUtils ReadFileAllText: " + url + ": " + error);
        return std::string();
    }
    // The body goes straight to the caller's encoding; the byte-order marks that DecodeFile looks
    // for are not examined here.
    return core::text::Decode(*body, encoding);
}

// The routine form's work, for a file or an address.
engine::Routine ReadTextRoutine(std::string source, bool isAddress, TextEncoding encoding,
                                ZNUtils::ReadTextFinished onFinished) {
    // The parameters are taken by value because the routine outlives the call that made it:
    // references to the caller's strings could dangle after the first suspension.
    if (isAddress) {
        std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(source);
        request->SendWebRequest();
        co_await request;
        if (request->result != engine::WebRequestResult::Success) {
            // A failure ends the routine without calling onFinished, for files as for addresses. A
            // caller that waits for the callback hears nothing but the log.
            Log::Error("ZNUtils ReadFileAllText: " + source + ": " + request->error);
            co_return;
        }
        std::string text = core::text::Decode(request->downloadHandler.Text(), encoding);
        // The text is decoded into its own string by now, so this routine lets go of the request
        // before the callback, which may run for long.
        request.reset();
        if (onFinished) onFinished(text);
        co_return;
    }
    if (!FileExists(source)) {
        Log::Error("File not exist at: " + source);
        co_return;
    }
    // The missing file is reported at once, but reading waits a frame. ReadFileText checks the
    // file again, since it may vanish in between.
    co_await engine::NextFrame{};
    std::optional<std::string> text = ReadFileText(source, encoding);
    if (text && onFinished) onFinished(*text);
}

// A routine that ends at once, for a refused path: the caller still gets something it can run.
engine::Routine Nothing() { co_return; }

// The shipped file's bytes as they are, so that a binary property list survives.
std::optional<PlistValue> ReadShippedPlistRoot(const std::string& path, const char* what) {
    // Gives the parsed root, or nothing after a logged error. The folder alone decides between
    // fetching and reading from disk, as in ReadShippedFileAllText.
    std::optional<std::string> full = ShippedPath(path, what);
    if (!full) return std::nullopt;
    std::optional<std::string> bytes;
    std::string error;
    if (ZNUtilsFetch::IsAddress(engine::Application::streamingAssetsPath())) {
        bytes = ZNUtilsFetch::Now(*full, TEXT_WAIT, &error);
    } else if (!FileExists(*full)) {
        Log::Error("File not exist at: " + *full);
        return std::nullopt;
    } else {
        bytes = engine::AtomicFile::Read(*full);
        if (!bytes) error = "the file cannot be read";
    }
    std::optional<PlistValue> root;
    // A failed read skips the parser and keeps its own reason in error, so the single log line
    // below serves read and parse failures alike.
    if (bytes) root = engine::PropertyList::Parse(*bytes, &error);
    if (!root) Log::Error(std::string("ZNUtils ") + what + ": " + *full + ": " + error);
    return root;
}

std::string JoinedKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : "/") + k;
    return out;
}

// The throwing walk behind the number readers, where no return value could stand for "missing".
// The reference points into the caller's tree and is good only as long as that tree is.
const PlistValue& RequireValue(const PlistValue* o, const std::vector<std::string>& keys, const char* what) {
    const PlistValue* v = ZNUtils::ReadDictObjectByKeys(o, keys);
    if (!v || v->IsNull()) throw std::invalid_argument(std::string(what) + ": no value at \"" + JoinedKeys(keys) + "\"");
    return *v;
}

void ListFolder(const std::string& folder, bool needMeta, const std::vector<std::string>& excludeDir,
                std::vector<std::string>& out) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    // The names are matched as endings of the folder's path, at every level and for the starting
    // folder too. "Temp" therefore also shuts out "MyTemp", while "/Temp" matches only a folder of
    // exactly that name. Empty entries are passed over, as they would match everything.
    for (const std::string& ex : excludeDir)
        if (!ex.empty() && EndsWith(folder, ex)) return;
    // Subfolders are gathered first and walked after the loop. A folder's own files thus come
    // before those below it, and its directory iterator is closed before the recursion goes
    // deeper.
    std::vector<std::string> subfolders;
    // The error-code forms keep an unreadable folder from throwing; the loop just ends, and what
    // was found so far stays in the list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = (fs::path(folder) / it->path().filename()).string();
        std::error_code statusError;
        if (it->is_directory(statusError)) {
            // A linked folder may lead back up the tree: walking it could never end.
            if (!it->is_symlink(statusError)) subfolders.push_back(path);
            continue;
        }
        const std::string name = it->path().filename().string();
        if (EndsWith(name, ".meta")) {
            if (!needMeta) continue;
            std::error_code dirError;
            // Cuts the five characters of ".meta" to find what the file belongs to. "Art.meta"
            // beside a folder "Art" is left out even when meta files are wanted; "a.png.meta" is
            // kept.
            if (fs::is_directory(path.substr(0, path.size() - 5), dirError)) continue;
        }
        out.push_back(path);
    }
    for (const std::string& sub : subfolders) ListFolder(sub, needMeta, excludeDir, out);
}

void StartOnScheduler(engine::Routine routine) { FrameActionScheduler::Instance()->DoAction(std::move(routine)); }

// ---- script forms of the property-list readers: scripts hold tables ----

int LuaReadShippedPlist(lua_State* L) {
    // A first argument that is neither a string nor a number raises a Lua error here, before any
    // C++ object exists in this function.
    std::optional<engine::PlistDictionary> root = ZNUtils::ReadShippedPlist(luaL_checkstring(L, 1));
    if (root) PushPlist(L, PlistValue::Dictionary(std::move(*root)));
    else lua_pushnil(L);
    return 1;
}

int LuaReadShippedPlistArray(lua_State* L) {
    std::optional<engine::PlistArray> root = ZNUtils::ReadShippedPlistArray(luaL_checkstring(L, 1));
    if (root) PushPlist(L, PlistValue::Array(std::move(*root)));
    else lua_pushnil(L);
    return 1;
}

// Pushes what the walk from argument 1 by the keys of argument 2 finds (nil for a failed step).
void PushWalk(lua_State* L) {
    // Leaves exactly one value on the stack above the arguments, whatever happens. With no keys
    // that is argument 1 itself.
    const std::vector<std::string> keys = engine::lua::Stack<std::vector<std::string>>::Get(L, 2);
    lua_pushvalue(L, 1);
    for (const std::string& key : keys) {
        // Also catches a key missing in the middle: the previous step left nil, which is no table.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        // One step turns [table] into [table, key], then [table, value], then [value], so the
        // height stays the same. The raw read runs no metamethods, and keys are strings, so "1"
        // does not find the array element 1.
        lua_pushlstring(L, key.data(), key.size());
        lua_rawget(L, -2);
        lua_remove(L, -2);
    }
}

int LuaReadDictObjectByKeys(lua_State* L) {
    PushWalk(L);
    return 1;
}

int LuaReadDictStringByKeys(lua_State* L) {
    PushWalk(L);
    // The type is compared directly because lua_isstring would accept numbers too; a number gives
    // nil here, as the C++ form gives no string for one.
    if (lua_type(L, -1) != LUA_TSTRING) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return 1;
}

int LuaReadDictFloatByKeys(lua_State* L) {
    PushWalk(L);
    // luaL_error does not return and, in a Lua built as C, jumps past C++ destructors. The key
    // list lives inside PushWalk, which is done by now, so nothing is left undestroyed here.
    if (lua_type(L, -1) != LUA_TNUMBER) return luaL_error(L, "ReadDictFloatByKeys: no number at the keys");
    // Narrowed to float and widened again so that scripts see the same value as C++ callers: 0.1
    // arrives as about 0.100000001.
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<float>(lua_tonumber(L, -1))));
    return 1;
}

int LuaReadDictIntByKeys(lua_State* L) {
    PushWalk(L);
    int isInteger = 0;
    const lua_Integer v = lua_tointegerx(L, -1, &isInteger);
    // The type test is needed beside isInteger, because the conversion also accepts a string such
    // as "12". The range test keeps the result to what the C++ form can return.
    if (lua_type(L, -1) != LUA_TNUMBER || !isInteger || v < INT_MIN || v > INT_MAX)
        return luaL_error(L, "ReadDictIntByKeys: no integer at the keys");
    lua_pushinteger(L, v);
    return 1;
}

} // namespace

// ---- folders ----

std::string ZNUtils::GetWritableFolderPath(const std::string& folder) {
    const std::string persistent = engine::Application::persistentDataPath();
    std::optional<std::string> path;
    // With no persistent folder the join is skipped; it would otherwise build a path from the root
    // of the file system.
    if (!persistent.empty()) path = JoinInside(persistent, folder);
    if (!path) {
        Log::Error("ZNUtils GetWritableFolderPath: \"" + folder + "\" is no folder inside the persistent folder");
        return std::string();
    }
    std::error_code ec;
    // Makes missing parent folders too, and an existing folder is no error. When making it fails,
    // the path is still returned after the log line, so a path alone does not prove that the
    // folder exists.
    fs::create_directories(*path, ec);
    if (ec) Log::Error("ZNUtils GetWritableFolderPath: cannot make " + *path + ": " + ec.message());
    return *path;
}

// Caches share the persistent folder: the same name gives the same path from both methods.
std::string ZNUtils::GetCachesFolderPath(const std::string& folder) { return GetWritableFolderPath(folder); }

std::string ZNUtils::GetTemporaryFolderPath() {
    std::string path = CallAction_Retstr(ACTION_RETSTR_TEMPORARY_PATH, "");
    // The result ends in a slash, ready for a file name, but an empty answer stays empty, as a
    // lone "/" would point at the file system's root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// ---- reading text ----

std::string ZNUtils::ReadFileAllText(const std::string& fullPath) { return ReadFileAllText(fullPath, TextEncoding::UTF8); }

std::string ZNUtils::ReadFileAllText(const std::string& fullPath, TextEncoding encoding) {
    if (ZNUtilsFetch::IsAddress(fullPath)) return ReadAddressText(fullPath, encoding);
    // A failed read and an empty file both give an empty string; only the log tells them apart.
    return ReadFileText(fullPath, encoding).value_or(std::string());
}

engine::Routine ZNUtils::ReadFileAllText(std::string fullPath, ReadTextFinished onFinished) {
    return ReadFileAllText(std::move(fullPath), TextEncoding::UTF8, std::move(onFinished));
}

engine::Routine ZNUtils::ReadFileAllText(std::string fullPath, TextEncoding encoding, ReadTextFinished onFinished) {
    // Worked out before the call because fullPath is moved in the same argument list, whose order
    // of evaluation is not fixed.
    const bool isAddress = ZNUtilsFetch::IsAddress(fullPath);
    return ReadTextRoutine(std::move(fullPath), isAddress, encoding, std::move(onFinished));
}

std::string ZNUtils::ReadShippedFileAllText(const std::string& path) {
    std::optional<std::string> full = ShippedPath(path, "ReadShippedFileAllText");
    if (!full) return std::string();
    // Only the folder decides whether this is an address: a "://" inside the relative path names a file.
    if (ZNUtilsFetch::IsAddress(engine::Application::streamingAssetsPath()))
        return ReadAddressText(*full, TextEncoding::UTF8);
    return ReadFileText(*full, TextEncoding::UTF8).value_or(std::string());
}

engine::Routine ZNUtils::ReadShippedFileAllText(std::string path, ReadTextFinished onFinished) {
    std::optional<std::string> full = ShippedPath(path, "ReadShippedFileAllText");
    // A refused path gives a routine that does nothing, so onFinished is not called.
    if (!full) return Nothing();
    const bool isAddress = ZNUtilsFetch::IsAddress(engine::Application::streamingAssetsPath());
    return ReadTextRoutine(std::move(*full), isAddress, TextEncoding::UTF8, std::move(onFinished));
}

std::optional<engine::PlistDictionary> ZNUtils::ReadShippedPlist(const std::string& path) {
    std::optional<PlistValue> root = ReadShippedPlistRoot(path, "ReadShippedPlist");
    // A list that parses well but has another kind of root gives nothing, and without a log line,
    // unlike a failed read.
    if (!root || !root->AsDictionary()) return std::nullopt;
    return std::move(*root->AsDictionary());
}

std::optional<engine::PlistArray> ZNUtils::ReadShippedPlistArray(const std::string& path) {
    std::optional<PlistValue> root = ReadShippedPlistRoot(path, "ReadShippedPlistArray");
    if (!root || !root->AsArray()) return std::nullopt;
    return std::move(*root->AsArray());
}

// Follows the keys one dictionary at a time; a null start, a missing key or a value that is no
// dictionary ends in null. With no keys the start itself comes back. The result points into the
// caller's tree and is not a copy.
const PlistValue* ZNUtils::ReadDictObjectByKeys(const PlistValue* o, const std::vector<std::string>& keys) {
    const PlistValue* v = o;
    for (const std::string& key : keys) {
        const engine::PlistDictionary* map = v ? v->AsDictionary() : nullptr;
        if (!map) return nullptr;
        v = map->Find(key);
    }
    return v;
}

std::optional<std::string> ZNUtils::ReadDictStringByKeys(const PlistValue* o, const std::vector<std::string>& keys) {
    const PlistValue* v = ReadDictObjectByKeys(o, keys);
    // No conversion takes place: a number or a date at the keys gives nothing, just like a missing
    // value.
    if (!v || v->Type() != engine::PlistType::String) return std::nullopt;
    return v->AsString();
}

float ZNUtils::ReadDictFloatByKeys(const PlistValue* o, const std::vector<std::string>& keys) {
    const PlistValue& v = RequireValue(o, keys, "ReadDictFloatByKeys");
    if (v.Type() == engine::PlistType::Real) return static_cast<float>(v.AsReal());
    // Whole numbers are accepted, but a float holds them exactly only up to 16777216; 16777217
    // comes back as 16777216.
    if (v.Type() == engine::PlistType::Integer) return static_cast<float>(v.AsInteger());
    throw std::invalid_argument("ReadDictFloatByKeys: the value at \"" + JoinedKeys(keys) + "\" is no number");
}

int ZNUtils::ReadDictIntByKeys(const PlistValue* o, const std::vector<std::string>& keys) {
    const PlistValue& v = RequireValue(o, keys, "ReadDictIntByKeys");
    // A real is refused even when it is whole, such as 3.0. The range is tested before the cast,
    // which would otherwise change a large value silently.
    if (v.Type() != engine::PlistType::Integer || v.AsInteger() < INT_MIN || v.AsInteger() > INT_MAX)
        throw std::invalid_argument("ReadDictIntByKeys: the value at \"" + JoinedKeys(keys) + "\" is no int");
    return static_cast<int>(v.AsInteger());
}

// ---- file names and listings ----

std::string ZNUtils::CreateFileName(const std::string& path, int no, const std::string& suffix, int minDigits) {
    if (minDigits < 0 || minDigits > MAX_MIN_DIGITS)
        throw std::invalid_argument("CreateFileName: minDigits " + std::to_string(minDigits) + " is outside 0.." +
                                    std::to_string(MAX_MIN_DIGITS));
    // Taken as long long because the smallest int has no positive counterpart in int.
    std::string digits = std::to_string(std::llabs(static_cast<long long>(no)));
    if (digits.size() < static_cast<std::size_t>(minDigits))
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    // The sign goes in after the padding and does not count as a digit: -7 with minDigits 3 gives
    // "-007". Longer numbers are not cut, so 1234 stays "1234".
    return path + (no < 0 ? "-" : "") + digits + suffix;
}

// count is the last number, included, and not the length of the list: startNo 1 and count 3 give
// three names, startNo 0 and count 3 give four. A startNo above count gives an empty list.
std::shared_ptr<BetterList<std::string>> ZNUtils::CreateFileList(const std::string& path, int count,
                                                                 const std::string& suffix, int startNo,
                                                                 int minDigits) {
    auto list = std::make_shared<BetterList<std::string>>();
    // A wide counter: count may be the largest int.
    for (long long n = startNo; n <= count; ++n) list->Add(CreateFileName(path, static_cast<int>(n), suffix, minDigits));
    return list;
}

std::shared_ptr<std::vector<std::string>> ZNUtils::QueryAllFilePaths(const std::string& rootDir, bool needMeta,
                                                                     const std::vector<std::string>& excludeDir) {
    // Every call clears and refills the same list, so a result held from an earlier call changes
    // with it. Copy it to keep it.
    std::shared_ptr<std::vector<std::string>> list = Files().s_filePaths;
    list->clear();
    ListFolder(rootDir, needMeta, excludeDir, *list);
    return list;
}

int ZNUtils::CheckAvailableSpace() {
    std::string where = engine::Application::persistentDataPath();
    if (where.empty()) where = "/";
    std::error_code ec;
    const fs::space_info space = fs::space(where, ec);
    if (ec) {
        Log::Error("ZNUtils CheckAvailableSpace: " + ec.message());
        // 0 stands for a failed query as well as for less than one free megabyte.
        return 0;
    }
    // Rounds down to whole megabytes: 1,572,864 bytes count as 1. The cap below keeps a huge
    // volume from overflowing the int.
    const std::uintmax_t megabytes = space.available / (1024 * 1024);
    return static_cast<int>(std::min<std::uintmax_t>(megabytes, INT_MAX));
}

// ---- text blocks held by scripts ----

ZNUtils::AnsiPtr ZNUtils::CreateAnsi(const std::string& text) {
    FilesState& s = Files();
    const AnsiPtr handle = s.nextAnsi++;
    // The text is cut at its first zero byte, as a C string would be: "ab", a zero and "cd" store
    // "ab". Without a zero, find gives npos and the whole text is kept.
    s.ansiBlocks.emplace(handle, text.substr(0, text.find('\0')));
    return handle;
}

void ZNUtils::ReleaseAnsi(AnsiPtr ptr) {
    // 0 is the null handle and passes quietly; CreateAnsi does not give it out. Releasing a block
    // twice is logged and changes nothing.
    if (ptr == 0) return;
    if (Files().ansiBlocks.erase(ptr) == 0)
        Log::Error("ZNUtils ReleaseAnsi: " + std::to_string(ptr) + " is no text block of CreateAnsi, or was released");
}

std::optional<std::string> ZNUtils::AnsiToStr(AnsiPtr ptr) {
    if (ptr == 0) return std::nullopt;
    const FilesState& s = Files();
    auto it = s.ansiBlocks.find(ptr);
    if (it == s.ansiBlocks.end()) {
        Log::Error("ZNUtils AnsiToStr: " + std::to_string(ptr) + " is no text block of CreateAnsi, or was released");
        return std::nullopt;
    }
    // Returns a copy, and the block stays until ReleaseAnsi drops it.
    return it->second;
}

// ---- scripts ----

void ZNUtils::BindFiles(engine::lua::ClassBuilder<ZNUtils>& c) {
    using engine::lua::Overload;
    c.Static("GetWritableFolderPath", &ZNUtils::GetWritableFolderPath);
    c.Static("GetCachesFolderPath", &ZNUtils::GetCachesFolderPath);
    c.Static("GetTemporaryFolderPath", &ZNUtils::GetTemporaryFolderPath);

    c.Static("ReadFileAllText", Overload<std::string(const std::string&)>(&ZNUtils::ReadFileAllText));
    c.Static("ReadFileAllText", Overload<std::string(const std::string&, TextEncoding)>(&ZNUtils::ReadFileAllText));
    // Scripts cannot hold a routine: the routine forms run on the frame action scheduler's runner.
    c.Static("ReadFileAllText", [](const std::string& fullPath, ReadTextFinished onFinished) {
        // The callback as last argument selects the routine overload, and the path is copied into
        // the routine, so the script's string need not outlive this call.
        StartOnScheduler(ReadFileAllText(fullPath, std::move(onFinished)));
    });
    c.Static("ReadFileAllText", [](const std::string& fullPath, TextEncoding encoding, ReadTextFinished onFinished) {
        StartOnScheduler(ReadFileAllText(fullPath, encoding, std::move(onFinished)));
    });
    c.Static("ReadShippedFileAllText", Overload<std::string(const std::string&)>(&ZNUtils::ReadShippedFileAllText));
    c.Static("ReadShippedFileAllText", [](const std::string& path, ReadTextFinished onFinished) {
        StartOnScheduler(ReadShippedFileAllText(path, std::move(onFinished)));
    });
    // The property-list names go to the hand-written Lua functions above, because their C++
    // namesakes work on PlistValue trees.
    c.Static("ReadShippedPlist", &LuaReadShippedPlist);
    c.Static("ReadShippedPlistArray", &LuaReadShippedPlistArray);
    c.Static("ReadDictObjectByKeys", &LuaReadDictObjectByKeys);
    c.Static("ReadDictStringByKeys", &LuaReadDictStringByKeys);
    c.Static("ReadDictFloatByKeys", &LuaReadDictFloatByKeys);
    c.Static("ReadDictIntByKeys", &LuaReadDictIntByKeys);

    c.Static("CreateFileName", &ZNUtils::CreateFileName);
    c.Static("CreateFileList", &ZNUtils::CreateFileList);
    c.Static("QueryAllFilePaths", &ZNUtils::QueryAllFilePaths);
    c.Static("CheckAvailableSpace", &ZNUtils::CheckAvailableSpace);
    c.Static("CreateAnsi", &ZNUtils::CreateAnsi);
    c.Static("ReleaseAnsi", &ZNUtils::ReleaseAnsi);
    c.Static("AnsiToStr", &ZNUtils::AnsiToStr);
}

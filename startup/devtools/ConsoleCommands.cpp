// The console's built-in commands, each declared beside its handler.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PlayerPrefs.h"
#include "packages/layout/Common.h"
#include "startup/devtools/Console.h"
#include "startup/devtools/ConsoleServer.h"

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

namespace {

// Equals Console::MAX_LOG_ENTRIES and Console::MAX_LINES, so one command can print a full log list
// and the output can hold it. Keep the three in step when changing one.
constexpr std::size_t MAX_SHOWN_LOG_LINES = 300;
constexpr int DEFAULT_SHOWN_LOG_LINES = 20;

// The size test comes first because the subtraction is unsigned and would wrap around for a text
// shorter than the suffix. The comparison is case-sensitive.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A decimal integer, or the default when the text is not one.
int ParseCount(const Args& args) {
    // Only the first argument is read. A negative number is a valid result here; ShowLog turns it
    // into "print nothing".
    if (args.empty() || args.front().empty()) return DEFAULT_SHOWN_LOG_LINES;
    const std::string& text = args.front();
    std::size_t used = 0;
    try {
        const int n = std::stoi(text, &used, 10);
        // std::stoi stops at the first character that is not a digit, so the whole text must have
        // been used: "12x" gives 12 with used = 2 of 3 characters and falls back to 20.
        return used == text.size() ? n : DEFAULT_SHOWN_LOG_LINES;
    } catch (const std::exception&) {
        // Reached when the text has no leading number ("abc") or the number does not fit an int
        // ("99999999999").
        return DEFAULT_SHOWN_LOG_LINES;
    }
}

// Shared by the four log commands. The callers pass the copy returned by the console, so the
// console can go on capturing messages and Log can append to the output while the loop walks the
// list.
void ShowLog(Console& console, const std::vector<std::string>& list, const Args& args) {
    const int n = ParseCount(args);
    // Asking for too much is not refused: the notice is printed first and the capped number of
    // lines follows.
    if (n > static_cast<int>(MAX_SHOWN_LOG_LINES)) {
        char notice[96];
        std::snprintf(notice, sizeof notice, "Only support %zu lines log, wanna more please download log",
                      MAX_SHOWN_LOG_LINES);
        console.Log(notice);
    }
    // Zero and negative counts are sorted out before the cast, since -1 as a size_t would be a
    // huge number. The smallest of request, cap and list size wins: 500 asked of a list of 120
    // prints the notice and then 120 lines.
    const std::size_t count = n <= 0 ? 0 : std::min({static_cast<std::size_t>(n), MAX_SHOWN_LOG_LINES, list.size()});
    for (std::size_t i = 0; i < count; ++i) console.Log(list[i]);
}

// Every regular file below the folder, in path order (a missing folder has none).
std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code overloads are used all through this function, so a missing or unreadable
    // folder gives an empty or shorter list and not an exception.
    if (!fs::is_directory(folder, ec)) return files;
    // An error while stepping ends the walk, and the files found up to then are still returned.
    // Folders that may not be entered are passed over and do not count as an error.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // A separate error code from the walk's: an entry whose type cannot be read is merely left
        // out, while an error in ec would end the loop.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) files.push_back(it->path());
    }
    // Directory iteration has no guaranteed order. LinkFile takes the first match, so the sort
    // also decides which file it picks when several fit.
    std::sort(files.begin(), files.end());
    return files;
}

// Prints one line with size and full path for the files below the folder, leaving out ".meta"
// files and those whose lower-cased path contains one of the ignored words. Folder names are part
// of that path, so a word can hide a whole subfolder.
void ListFiles(Console& console, const fs::path& folder, const Args& ignored) {
    for (const fs::path& file : FilesUnder(folder)) {
        const std::string path = file.string();
        if (EndsWith(path, ".meta")) continue;
        const std::string lower = Common::ToLower(path);
        // Empty words are passed over because find("") succeeds at position 0 and would hide the
        // whole listing.
        const bool skip = std::any_of(ignored.begin(), ignored.end(), [&](const std::string& word) {
            return !word.empty() && lower.find(word) != std::string::npos;
        });
        if (skip) continue;
        std::error_code ec;
        // On failure file_size returns the largest value of its type, so kib is meaningless then;
        // the test of ec below shows 0.00 instead.
        const double kib = static_cast<double>(fs::file_size(file, ec)) / 1024.0;
        char size[64];
        std::snprintf(size, sizeof size, "%.2f", ec ? 0.0 : kib);
        std::string padded = size;
        // Pads to ten characters so that the sizes line up: 1536 bytes give "1.50", six dashes go
        // in front, and the line starts "------1.50KB - ". Longer numbers are left whole.
        if (padded.size() < 10) padded.insert(0, 10 - padded.size(), '-');
        console.Log(padded + "KB - " + path);
    }
}

// Finds the first file, in path order, whose path contains the argument, and prints its download
// link. With fromShipped the file is first copied to the same relative place below the persistent
// folder, and the link is printed only if that copy succeeded.
void LinkFile(Console& console, const fs::path& folder, const Args& args, bool fromShipped) {
    if (args.empty() || args.front().empty()) {
        console.Log("A file path should be given!");
        return;
    }
    // Both sides are lower-cased, so "player.LOG" finds "Player.log". The argument may be any part
    // of the path, not just the file name.
    const std::string wanted = Common::ToLower(args.front());
    const std::string root = folder.string();
    for (const fs::path& file : FilesUnder(folder)) {
        const std::string path = file.string();
        if (fromShipped && EndsWith(path, ".meta")) continue;
        if (Common::ToLower(path).find(wanted) == std::string::npos) continue;
        // Cuts the folder off the front: "/data/files/Lua/Main.lua" below "/data/files" becomes
        // "/Lua/Main.lua", then "Lua/Main.lua". The min keeps substr from throwing on a start past
        // the end. The leading separator has to go because joining a path with an absolute one
        // drops the left side, and the copy below would then miss the persistent folder.
        std::string relative = path.substr(std::min(path.size(), root.size()));
        while (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) relative.erase(0, 1);
        // The same text serves as link and as target path, and a link needs forward slashes where
        // the platform's paths have backslashes.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        if (fromShipped) {
            const auto bytes = engine::AtomicFile::Read(file);
            const fs::path target = fs::path(engine::Application::persistentDataPath()) / relative;
            std::error_code ec;
            // ec is not looked at; the message below covers the read and the write only.
            fs::create_directories(target.parent_path(), ec);
            std::string error;
            // The read result is tested first, so a failed read neither dereferences bytes nor
            // writes a target. In that case error stays empty and the message names just the path.
            if (!bytes || !engine::AtomicFile::Write(target, *bytes, &error)) {
                console.Log("    could not copy " + path + (error.empty() ? "" : ": " + error));
                return;
            }
        }
        console.Log("-> http://" + ConsoleServer::IP() + ":" + std::to_string(ConsoleServer::Port()) + "/download/" +
                    relative);
        return;
    }
}

// Serves "lua" and "luam" in three ways: without arguments it opens the prompt and runs the helper
// script, with "exit" in any letter case it leaves the prompt, and otherwise it runs the first
// argument as Lua text. Both commands are registered for the main thread, where the runners have
// to be called.
void RunLua(Console& console, const Args& args, bool onMainHost) {
    // Both runners are demanded although a call uses only one of them; if either is missing, the
    // state is left as it was.
    const auto runner = ConsoleServer::GetCustomAction("enterlua");
    const auto mainRunner = ConsoleServer::GetCustomAction("enterluamain");
    if (!runner) {
        console.Log("Lua callback not registered");
        return;
    }
    if (!mainRunner) {
        console.Log("Lua main callback not registered");
        return;
    }
    // Set only once both runners exist, so that "exit" can always leave the prompt.
    console.SetState(onMainHost ? Console::STATE_LUA_MAIN : Console::STATE_LUA);
    const auto& run = onMainHost ? mainRunner : runner;
    std::string text;
    if (args.empty()) {
        console.Log(onMainHost ? ">>>>> lua main <<<<<" : ">>>>> lua <<<<<");
        text = Console::LUA_GLOBAL;
    } else if (Common::ToLower(args.front()) == "exit") {
        // Takes back the prompt state set a few lines above, so "exit" ends in the plain state
        // even if no prompt was open.
        console.SetState(Console::STATE_NONE);
        console.Log(onMainHost ? ">>>>> exit lua main <<<<<" : ">>>>> exit lua <<<<<");
        return;
    } else {
        // Further arguments are not looked at: the Lua text has to arrive as one argument.
        text = args.front();
    }
    // Logged before the run, so the text stands above whatever it outputs and is there even if the
    // runner throws. Opening a prompt therefore prints the whole helper script.
    console.Log("DOString: " + text);
    run(text); // a failure is output by the command tree with its message and stack
}

// Lists the commands from the tree at the time of the call, so those added later with
// RegisterCommand appear too. Sorting by command name makes the order independent of the tree's.
std::string HelpText(Console& console) {
    std::vector<CommandAttribute> commands = console.Commands().Enumerate();
    std::sort(commands.begin(), commands.end(),
              [](const CommandAttribute& a, const CommandAttribute& b) { return a.m_command < b.m_command; });
    std::string text = "Commands:";
    for (const CommandAttribute& c : commands) text += "\n" + c.m_command + " : " + c.m_help;
    // The output is shown as markup by the page, so the span is added as it is and must not be
    // escaped.
    text += "<span class='Help'>";
    text += "\nUp and down walk the history, Tab completes a command, Escape clears the line.";
    text += "</span>";
    return text;
}

} // namespace

// The callbacks refer to this console, not to a copy, so they may be called only while it lives.
// The flag after the help text is true for commands that must run on the main thread: those using
// preferences, application folders or the Lua runners. The ones with false use the output, the
// state, the log lists or the command tree and run on the calling thread.
std::vector<CommandDeclaration> Console::BuiltInCommands() {
    Console& console = *this;
    // Takes the path function and not its result, so the folder is asked for when a command runs,
    // on the main thread, and not when the commands are declared. The callbacks capture this
    // helper by value because it is gone once the function returns.
    const auto folder = [](std::string (*path)()) { return fs::path(path()); };
    return {
        CommandDeclaration::Of("ConsoleCommands", "Clear", "clear", "clears console output", false,
                               [&console] { console.ClearOutputAndLogs(); }),
        CommandDeclaration::Of("ConsoleCommands", "ListPrefs", "lp", "list preferences", true,
                               [&console](const Args& args) {
                                   if (args.empty()) {
                                       console.Log("    need a key for inspecting");
                                       return;
                                   }
                                   const std::string& key = args.front();
                                   // The key is looked up first so that a missing key can be told
                                   // from one holding an empty string.
                                   if (engine::PlayerPrefs::HasKey(key))
                                       console.Log("    " + key + " = " + engine::PlayerPrefs::GetString(key));
                                   else
                                       console.Log("    has not a key: " + key);
                               }),
        CommandDeclaration::Of("ConsoleCommands", "AddString", "as", "add string to preferences", true,
                               [&console](const Args& args) {
                                   // Key and value are both read below, so fewer than two
                                   // arguments must stop here. Arguments after the second are
                                   // ignored.
                                   if (args.size() < 2) {
                                       console.Log("    need a key & value for inspecting");
                                       return;
                                   }
                                   engine::PlayerPrefs::SetString(args[0], args[1]);
                                   console.Log("    added " + args[0] + " = " + args[1]);
                               }),
        CommandDeclaration::Of("ConsoleCommands", "ClearPrefs", "cp", "clear all preferences", true,
                               [&console] {
                                   // Removes the preferences as a whole, not just those added with
                                   // "as", and does not ask first.
                                   engine::PlayerPrefs::DeleteAll();
                                   console.Log("    Deleted All");
                               }),
        CommandDeclaration::Of("ConsoleCommands", "Help", "help", "prints commands", false,
                               [&console] { console.Log(HelpText(console)); }),
        CommandDeclaration::Of("ConsoleCommands", "ShowLog", "log",
                               "print engine log with line n, with '-f' to enter log auto-print mode", false,
                               [&console](const Args& args) {
                                   // Unlike the Lua prompt, "-f" and "exit" are matched exactly.
                                   // "log EXIT" falls through to ShowLog, where it is not a number
                                   // and so asks for the default 20 lines.
                                   if (!args.empty() && args.front() == "-f") {
                                       console.SetState(STATE_TAIL);
                                       console.Log(">>>>>>> LOG <<<<<<<");
                                   } else if (!args.empty() && args.front() == "exit") {
                                       console.SetState(STATE_NONE);
                                       console.Log(">>>>>>> LOG EXIT <<<<<<<");
                                   } else {
                                       ShowLog(console, console.EngineLog(), args);
                                   }
                               }),
        CommandDeclaration::Of("ConsoleCommands", "ShowErrorLog", "loge", "print engine error log with line n", false,
                               [&console](const Args& args) { ShowLog(console, console.EngineLogErrors(), args); }),
        CommandDeclaration::Of("ConsoleCommands", "ShowWarningLog", "logw", "print engine warning log with line n",
                               false,
                               [&console](const Args& args) { ShowLog(console, console.EngineLogWarnings(), args); }),
        CommandDeclaration::Of("ConsoleCommands", "ShowAllLog", "loga", "print engine all log with line n", false,
                               [&console](const Args& args) { ShowLog(console, console.EngineLogAll(), args); }),
        CommandDeclaration::Of("ConsoleCommands", "EnterLua", "lua", "enter lua state", true,
                               [&console](const Args& args) { RunLua(console, args, false); }),
        CommandDeclaration::Of("ConsoleCommands", "EnterLuaMain", "luam", "enter lua main state", true,
                               [&console](const Args& args) { RunLua(console, args, true); }),
        CommandDeclaration::Of(
            "ConsoleCommands", "ShippedDirs", "sdirs",
            "print all files in shipped data directory, parameters could be ignored folders, split with space", true,
            [&console, folder](const Args& args) {
                ListFiles(console, folder(&engine::Application::streamingAssetsPath), args);
            }),
        CommandDeclaration::Of(
            "ConsoleCommands", "TemporaryDirs", "tdirs",
            "print all files in temporary assets directory, parameters could be ignored folders, split with space",
            true,
            [&console, folder](const Args& args) {
                ListFiles(console, folder(&engine::Application::temporaryCachePath), args);
            }),
        CommandDeclaration::Of(
            "ConsoleCommands", "PersistentDirs", "pdirs",
            "print all files in persistent directory, parameters could be ignored folders, split with space", true,
            [&console, folder](const Args& args) {
                ListFiles(console, folder(&engine::Application::persistentDataPath), args);
            }),
        CommandDeclaration::Of("ConsoleCommands", "GetTemporaryFile", "gettfile", "get file from temporary directory",
                               true,
                               [&console, folder](const Args& args) {
                                   // The final false means that the file stays where it is and
                                   // only the link is printed.
                                   LinkFile(console, folder(&engine::Application::temporaryCachePath), args, false);
                               }),
        CommandDeclaration::Of("ConsoleCommands", "GetPersistentFile", "getpfile", "get file from persistent directory",
                               true,
                               [&console, folder](const Args& args) {
                                   LinkFile(console, folder(&engine::Application::persistentDataPath), args, false);
                               }),
        CommandDeclaration::Of(
            "ConsoleCommands", "GetShippedFile", "getsfile",
            "get file from Streaming directory, the file would be copied into persistent path first", true,
            [&console, folder](const Args& args) {
                LinkFile(console, folder(&engine::Application::streamingAssetsPath), args, true);
            }),
    };
}

// RunLua passes this to the chosen host when a prompt is opened without arguments, so opening it
// again defines the helpers anew. each and nameOf are local to the chunk: the helpers can use
// them, the prompt cannot. nameOf reads the name under pcall because indexing a value such as a
// number raises an error, which would otherwise end the listing.
const char* const Console::LUA_GLOBAL = R"lua(
-- The elements of a Lua sequence (from 1) or of an engine list (Count, from 0), with their index.
local function each(list)
    if type(list) == "table" then return ipairs(list) end
    local i, count = -1, list.Count
    return function()
        i = i + 1
        if i < count then return i, list[i] end
    end
end

local function nameOf(value)
    local ok, name = pcall(function() return value.name end)
    if ok then return name end
    return nil
end

function all()
    local list = Object.FindObjectsOfType(Transform)
    for i, t in each(list) do print(i, t.name) end
    return list
end

function find(name)
    for _, t in each(Object.FindObjectsOfType(Transform)) do
        if t.name == name then return t end
    end
    return nil
end

function printList(list)
    for i, v in each(list) do print(i, nameOf(v) or tostring(v)) end
end

function findInList(list, name)
    for _, v in each(list) do
        if nameOf(v) == name then return v end
    end
    return nil
end

function help()
    print("all() : prints every active object transform of the loaded scenes with its index and returns them")
    print("find(name) : the first active object transform whose object has that name, or nil")
    print("printList(list) : prints each element of the list with its index")
    print("findInList(list, name) : the first element of the list with that name, or nil")
end
)lua";

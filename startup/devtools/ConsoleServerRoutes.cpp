/*
 * Answers the console's requests: output, commands, history, completion, file download and upload.
 * Build puts the collected declarations first and adds two file routes, one of them made from the
 * table of content types; the server then calls the matching handlers with a RequestContext. The
 * file handlers and Upload turn a requested name into a path through the checks in Inside. A
 * handler answers through the context or sets pass to leave the request to the next route.
 */
#include "startup/devtools/ConsoleServerRoutes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>

#include "engine/runtime/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Base64.h"
#include "startup/devtools/Console.h"
#include "startup/devtools/ConsoleServerRes.h"
#include "startup/devtools/ConsoleServerShared.h"
#include "startup/devtools/HttpListenerPostParaHelper.h"
#include "startup/devtools/RequestContext.h"

namespace fs = std::filesystem;

namespace {

const std::string GET_OR_HEAD = "(GET|HEAD)";
const std::string OCTET_STREAM = "application/octet-stream";

std::string Lower(std::string text) {
    // The parameter is unsigned because std::tolower is undefined for negative values, which bytes
    // above 127 have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && Lower(text.substr(text.size() - end.size())) == end;
}

// The file that relative names under the folder (which ends with "/"), or none when either is empty, or
// relative is absolute or climbs with "..".
std::optional<fs::path> Inside(const std::string& folder, const std::string& relative) {
    const fs::path path(relative);
    // A name such as "C:a.txt" is not absolute on Windows but has a root name, so it needs the
    // extra test.
    if (folder.empty() || relative.empty() || path.is_absolute() || path.has_root_name()) return std::nullopt;
    // Whole parts are compared: "a/../b" is refused, "a..b" is accepted.
    for (const fs::path& part : path)
        if (part == "..") return std::nullopt;
    return fs::path(folder + relative);
}

bool IsFile(const std::optional<fs::path>& path) {
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

Console& TheConsole() { return *ConsoleServer::SharedState()->console; }

// Looks in the data folder, then the cache folder, then among the built-in files, where only the
// last part of the name counts: "x/index.html" finds "index.html". A name found nowhere, refused
// by Inside or asked for while a root is unset is passed on.
void FileHandler(RequestContext& context, const std::string& relative, bool download) {
    const ConsoleServer::Shared& shared = *ConsoleServer::SharedState();
    const std::optional<fs::path> file = Inside(shared.fileRoot, relative);
    const std::optional<fs::path> cached = Inside(shared.cacheRoot, relative);
    if (!file || !cached) {
        context.pass = true;
        return;
    }
    std::string type = OCTET_STREAM;
    if (!download) {
        const std::string extension = Lower(fs::path(relative).extension().string());
        // The extension comes with its dot, so ".PNG" is looked up as "png". An empty one is kept
        // as it is, because substr(1) on an empty string throws.
        auto it = ConsoleServer::fileTypes().find(extension.empty() ? extension : extension.substr(1));
        if (it != ConsoleServer::fileTypes().end()) type = it->second;
    }
    if (IsFile(file)) {
        context.WriteFile(*file, type, download);
    } else if (IsFile(cached)) {
        context.WriteFile(*cached, type, download);
    } else if (auto res = ConsoleServer::internalRes().find(fs::path(relative).filename().string());
               res != ConsoleServer::internalRes().end()) {
        // Sent with its type, so that the browser takes the page and its style sheet for what they are.
        context.WriteBytes(engine::Base64::Decode(res->second).value_or(std::string()));
        context.Response().contentType = type;
    } else {
        context.pass = true;
    }
}

} // namespace

// Build also makes the pattern of ServeFile from these keys, so an entry added here makes files
// with that extension reachable.
const std::map<std::string, std::string>& ConsoleServer::fileTypes() {
    static const std::map<std::string, std::string> types = {
        {"js", "application/javascript"}, {"json", "application/json"}, {"meta", "application/json"},
        {"jpg", "image/jpeg"},            {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
        {"png", "image/png"},             {"css", "text/css"},          {"htm", "text/html"},
        {"html", "text/html"},            {"log", "text/plain"},        {"txt", "text/plain"},
        {"ico", "image/x-icon"},
    };
    return types;
}

const std::map<std::string, std::string>& ConsoleServer::internalRes() {
    static const std::map<std::string, std::string> res = {
        {"index.html", Res::INDEX_HTML},
        {"console.css", Res::INDEX_CSS},
        {"favicon.ico", Res::INDEX_ICO},
        {"upload.html", Res::UPLOAD_HTML},
    };
    return res;
}

// Decodes in a single pass: "a%20b" gives "a b" and "%2541" gives "%41", not "A". A "%" without
// two hex digits after it stays as it is, as in "100%", and so does "+".
std::string ConsoleServerRoutes::Unescape(const std::string& text) {
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) && hex(text[i + 2])) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void ConsoleServerRoutes::ConsoleOutput(RequestContext& context) {
    context.WriteString(TheConsole().Output(), "text/plain");
}

void ConsoleServerRoutes::RunCommand(RequestContext& context) {
    const std::string command = Unescape(context.Request().QueryValue("command"));
    if (!command.empty()) TheConsole().Run(command);
    context.WriteString("", "text/plain");
}

void ConsoleServerRoutes::CommandHistory(RequestContext& context) {
    const std::string index = context.Request().QueryValue("index");
    int value = 0;
    // The whole text must be a number that fits an int; "", "12x" and "99999999999" get an empty
    // answer, which the page takes as the end of the history. "-1" is passed on to the console.
    const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), value);
    if (index.empty() || error != std::errc() || end != index.data() + index.size()) {
        context.WriteString("", "text/plain");
        return;
    }
    context.WriteString(TheConsole().PreviousCommand(value), "text/plain");
}

void ConsoleServerRoutes::CompleteCommand(RequestContext& context) {
    context.WriteString(TheConsole().Complete(context.Request().QueryValue("command")), "text/plain");
}

void ConsoleServerRoutes::DownloadFile(RequestContext& context) {
    // The match covers "/download/", 10 characters, so "/download/logs/a.txt" leaves "logs/a.txt".
    FileHandler(context, context.path.substr(static_cast<std::size_t>(context.match.length(0))), true);
}

void ConsoleServerRoutes::ServeFile(RequestContext& context) { FileHandler(context, context.match.str(1), false); }

void ConsoleServerRoutes::Upload(RequestContext& context) {
    const ConsoleServer::Shared& shared = *ConsoleServer::SharedState();
    const std::vector<HttpListenerPostValue> values = HttpListenerPostParaHelper(context.Request()).GetHttpListenerPostValue();
    std::string name;
    const HttpListenerPostValue* file = nullptr;
    // When a part comes twice the last one wins. The file pointer refers into values, which
    // therefore has to outlive it.
    for (const HttpListenerPostValue& value : values) {
        if (value.type == HttpListenerPostValue::TEXT && value.name == "filename") {
            name = value.datas;
            std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
        } else if (value.type == HttpListenerPostValue::FILE && value.name == "file") {
            file = &value;
        }
    }
    const std::optional<fs::path> target = Inside(shared.fileRoot, name);
    if (!target || !file) {
        context.WriteError(400, !target ? "no valid file name given" : "no file given", "text/plain");
        return;
    }
    const std::string targetPath = shared.fileRoot + name;
    std::string error;
    if (!engine::AtomicFile::Write(*target, file->datas, &error)) {
        engine::Log::Error("ConsoleServer: cannot store the upload " + targetPath + ": " + error);
        context.WriteError(500, "cannot store the file", "text/plain");
        return;
    }
    // The archive is already stored at this point, so a missing hook still leaves it in the
    // folder.
    if (EndsWithIgnoringCase(name, ".zip")) {
        const ConsoleServer::CustomAction unzip = ConsoleServer::GetCustomAction("unzip");
        if (!unzip) {
            context.WriteString("unzip callback not registered", "text/plain");
            return;
        }
        // The hook gets archive and folder in one text, the folder without its slash:
        // "/data/a.zip,/data". Inside refused an empty root, so the length minus one cannot wrap.
        const std::string answer = unzip(targetPath + "," + shared.fileRoot.substr(0, shared.fileRoot.size() - 1));
        engine::Log::Error("--->" + answer);
        if (Lower(answer) == "false") {
            context.WriteError(400, "unzip failed", "text/plain");
            return;
        }
    }
    context.WriteString("Received successfully: " + targetPath, "text/plain");
}

std::vector<RouteAttribute::Declaration> ConsoleServerRoutes::Declarations() {
    using D = RouteAttribute::Declaration;
    // The flag asks for the main thread. Upload has it, so its unzip hook runs there; the others
    // answer on the request thread.
    return {
        D::Of("ConsoleServerRoutes", "ConsoleOutput", "^/console/out$", GET_OR_HEAD, false, &ConsoleOutput),
        D::Of("ConsoleServerRoutes", "Upload", "^/upload$", "POST", true, &Upload),
        D::Of("ConsoleServerRoutes", "RunCommand", "^/console/run$", GET_OR_HEAD, false, &RunCommand),
        D::Of("ConsoleServerRoutes", "CommandHistory", "^/console/commandHistory$", GET_OR_HEAD, false, &CommandHistory),
        D::Of("ConsoleServerRoutes", "CompleteCommand", "^/console/complete$", GET_OR_HEAD, false, &CompleteCommand),
    };
}

std::vector<RouteAttribute> ConsoleServerRoutes::Build(bool filesOnMainThread) {
    std::vector<RouteAttribute> routes = RouteAttribute::Collect(Declarations());
    std::string extensions;
    for (const auto& [extension, type] : ConsoleServer::fileTypes())
        extensions += (extensions.empty() ? "" : "|") + extension;
    // Order matters: "/download/a.txt" fits both file patterns, and the download route has to see
    // it first. If that one passes, ServeFile tries the name "download/a.txt".
    routes.emplace_back("^/download/", GET_OR_HEAD, filesOnMainThread, &DownloadFile);
    routes.emplace_back("^/(.*\\.(" + extensions + "))$", GET_OR_HEAD, filesOnMainThread, &ServeFile);
    return routes;
}

#pragma once
// The developer console server's routes, declared beside their handlers, in the order they are tried: the
// console's output, the upload, running a line, the history, completion; then the two file routes
// (downloads, and files with a known extension).
#include <string>
#include <vector>

#include "startup/devtools/RouteAttribute.h"

class RequestContext;

class ConsoleServerRoutes {
public:
    static void ConsoleOutput(RequestContext& context);
    static void Upload(RequestContext& context);
    static void RunCommand(RequestContext& context);
    static void CommandHistory(RequestContext& context);
    static void CompleteCommand(RequestContext& context);
    static void DownloadFile(RequestContext& context);
    static void ServeFile(RequestContext& context);

    static std::vector<RouteAttribute::Declaration> Declarations();
    // The declared routes, then the two file routes (on the main thread when the folders are addresses).
    static std::vector<RouteAttribute> Build(bool filesOnMainThread);

    // Percent-decoding; a "%" not followed by two hex digits stays as it is.
    static std::string Unescape(const std::string& text);
};

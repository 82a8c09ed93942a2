#pragma once
// A local HTTP server for tests and benchmarks, on 127.0.0.1 with a free port. It serves
//  - the files of a folder by path, to GET, HEAD and POST alike, so a folder can play a JSON service
//    (Content-Length, Last-Modified from the file, Accept-Ranges, 206 for a Range, 416 for a range past the
//    end, 304 when If-Modified-Since is not older than the file);
//  - routes added by code, exact paths or prefixes ending in "*", with a handler or a fixed reply;
//  - faults per path prefix (TestFault): a cut or stalled body, a delay, a status, another framing, another
//    Last-Modified, redirects;
// and records every request it receives. All of it may be changed while the server runs, from any thread.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/testserver/lib/RecordedRequest.h"
#include "tools/testserver/lib/TestFault.h"
#include "tools/testserver/lib/TestReply.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace testserver {

class TestServer {
public:
    using Handler = std::function<void(const RecordedRequest& request, TestReply& reply)>;

    explicit TestServer(std::filesystem::path root = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Read by Start. 0: one request per connection, so Stop never waits for idle connections; above 0, idle
    // connections are kept (and may delay Stop) that many seconds.
    int keepAliveSeconds = 0;
    std::size_t threads = 16;
    // Read by Start too: the log keeps the latest requests only, so a long-running server stays small.
    std::size_t maxLoggedRequests = 100000;
    // Read by Start too: with both set, the server speaks HTTPS with this certificate (PEM files, see
    // SelfSignedCertificate) and BaseUrl starts with "https://".
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;

    // port 0 picks a free one. False when the port cannot be bound.
    bool Start(int port = 0);
    void Stop();
    bool IsRunning() const;
    int Port() const;
    std::string BaseUrl() const;                    // "http://127.0.0.1:PORT" (or "https://...")
    std::string Url(const std::string& path) const; // BaseUrl() + path
    std::filesystem::path Root() const;
    void SetRoot(std::filesystem::path root);

    // method empty = any method. A later route for the same path and method replaces the earlier one.
    void AddRoute(const std::string& path, Handler handler, const std::string& method = {});
    void AddRoute(const std::string& path, TestReply reply, const std::string& method = {});
    void AddRedirect(const std::string& from, const std::string& to, int status = 302);
    // Serves the text of a file of the root folder (read at each request) with every SERVER_PLACEHOLDER
    // replaced by BaseUrl(), so a served document can name this server whatever port it got. Answers 404
    // while the file is missing.
    static constexpr const char* SERVER_PLACEHOLDER = "{{SERVER}}";
    void AddFilledFile(const std::string& path, const std::filesystem::path& relativeFile,
                       const std::string& contentType = "application/json");
    void RemoveRoute(const std::string& path);

    // The longest prefix that matches a request's path decides its fault.
    void SetFault(const std::string& pathPrefix, TestFault fault);
    void ClearFault(const std::string& pathPrefix);
    void ClearFaults();

    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> RequestsTo(const std::string& path) const;
    std::size_t RequestCount() const;
    void ClearRequests();
    // Waits (for real sockets) until the log holds at least count requests; false after the timeout.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    // The reply for a file of the root folder, as the server would send it (exposed for tests of its rules).
    static TestReply FileReply(const std::filesystem::path& file, const RecordedRequest& request,
                               std::optional<std::chrono::sys_seconds> lastModifiedOverride);

private:
    struct Route {
        std::string path;
        std::string method;
        Handler handler;
    };

    void Serve(const httplib::Request& in, httplib::Response& out);
    std::optional<TestFault> FaultFor(const std::string& path) const;
    const Handler* FindRouteLocked(const std::string& path, const std::string& method) const;
    bool WaitInterruptibly(std::chrono::milliseconds delay);
    void Write(const TestReply& reply, const TestFault& fault, bool head, httplib::Response& out);

    mutable std::mutex m_mutex;
    std::filesystem::path m_root;
    std::vector<Route> m_routes;
    std::vector<std::pair<std::string, TestFault>> m_faults;
    std::deque<RecordedRequest> m_log;
    mutable std::condition_variable m_logChanged;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
    int m_port = 0;
    bool m_tls = false;
    std::size_t m_maxLogged = 100000;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
};

} // namespace testserver

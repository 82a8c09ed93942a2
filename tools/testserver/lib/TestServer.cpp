#include "tools/testserver/lib/TestServer.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/net/HttplibServerSetup.h"
#include "tools/testserver/lib/HttpTime.h"

namespace testserver {
namespace {

// The most that one WriteNext call sends, and so the most of a file that is held in memory per
// answer.
constexpr std::size_t STREAM_CHUNK = 256 * 1024;
constexpr int FIRST_REQUEST_WAIT_SECONDS = 5;
// The number of redirects still to go travels in the URL after this prefix, so the server keeps no
// state per client.
constexpr const char* HOP_PREFIX = "/_hop/";

// Only the last extension counts, in any letter case: "A.PNG" gives image/png. Unknown or missing
// extensions fall through to the generic binary type.
std::string ContentTypeOf(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (ext == ".json" || ext == ".cfg") return "application/json";
    if (ext == ".txt" || ext == ".log") return "text/plain";
    if (ext == ".html" || ext == ".htm") return "text/html";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".zip") return "application/zip";
    return "application/octet-stream";
}

std::chrono::sys_seconds FileTime(const std::filesystem::path& file) {
    auto written = std::filesystem::last_write_time(file);
    // HTTP dates have no fractions. Without the rounding, a file written at 10.7 s would be
    // announced as 10 s and then look newer than the date the client sends back, so it would never
    // get a 304.
    return std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written));
}

// A single byte range of a file of the given size; none for anything this server does not honour (several
// ranges, bad syntax), which RFC 9110 lets a server answer with the whole file.
struct ByteRange {
    std::uint64_t first = 0;
    // Inclusive, as in the header: 0 to 0 is one byte.
    std::uint64_t last = 0;
    // False means a well-formed range that lies outside the file, which FileReply answers with
    // 416.
    bool satisfiable = true;
};

// For a file of 1000 bytes, "bytes=500-" gives 500 to 999, "bytes=-200" gives 800 to 999,
// "bytes=900-5000" is clamped to 900 to 999, and "bytes=1000-" is unsatisfiable. An empty result
// means that the header is ignored and the whole file is sent.
std::optional<ByteRange> ParseRange(const std::string& header, std::uint64_t size) {
    const std::string unit = "bytes=";
    if (header.rfind(unit, 0) != 0) return {};
    std::string set = header.substr(unit.size());
    if (set.find(',') != std::string::npos) return {};
    auto dash = set.find('-');
    if (dash == std::string::npos) return {};
    std::string from = set.substr(0, dash), to = set.substr(dash + 1);
    auto digits = [](const std::string& s) {
        // At most 18 digits, which fit into 64 bits, so std::stoull below cannot throw.
        return !s.empty() && s.size() < 19 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    ByteRange range;
    if (from.empty()) {
        if (!digits(to)) return {};
        std::uint64_t suffix = std::stoull(to);
        if (suffix == 0 || size == 0) return ByteRange{0, 0, false};
        // A suffix longer than the file means the whole file.
        range.first = suffix >= size ? 0 : size - suffix;
        range.last = size - 1;
        return range;
    }
    if (!digits(from) || (!to.empty() && !digits(to))) return {};
    range.first = std::stoull(from);
    // With size 0, size - 1 wraps to the largest value and the clamp does nothing; the check of
    // first against size below still marks the range unsatisfiable.
    range.last = to.empty() ? (size == 0 ? 0 : size - 1) : std::min<std::uint64_t>(std::stoull(to), size - 1);
    // Compares the end as it was sent, not the clamped one: "bytes=2000-3000" on 1000 bytes must
    // come out as unsatisfiable, while "bytes=5-2" is ignored as malformed.
    if (!to.empty() && std::stoull(to) < range.first) return {};
    if (range.first >= size) range.satisfiable = false;
    return range;
}

// Compares whole segments between slashes, so "/a/../b" and "/.." match while "/a..b" does not.
bool HasDotDot(const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// Copies everything, so the log entry does not depend on the lifetime of httplib's request.
RecordedRequest Record(const httplib::Request& in) {
    RecordedRequest request;
    request.method = in.method;
    request.path = in.path;
    // The query is cut from the raw target, so it keeps its escapes, unlike the path and the
    // parameters.
    auto question = in.target.find('?');
    if (question != std::string::npos) request.query = in.target.substr(question + 1);
    for (const auto& [name, value] : in.params) request.params.emplace(name, value);
    for (const auto& [name, value] : in.headers) request.headers.emplace_back(name, value);
    request.body = in.body;
    request.remoteAddress = in.remote_addr;
    request.receivedAt = std::chrono::steady_clock::now();
    return request;
}

// Hands out the body, stopping (which makes httplib close the connection) after the fault's byte budget.
class BodySource {
public:
    using Stall = std::function<void()>;
    // Keeps its own copy of the reply, because httplib asks for the body after Serve has returned.
    // A file that cannot be opened or positioned leaves m_file null, and the first WriteNext then
    // fails.
    BodySource(const TestReply& reply, std::optional<std::size_t> cut, std::optional<std::size_t> stallAt = {},
               Stall stall = {})
        : m_reply(reply), m_cut(cut), m_stallAt(stallAt), m_stall(std::move(stall)) {
        if (m_reply.file) {
            m_file = std::fopen(m_reply.file->path.c_str(), "rb");
            if (m_file && fseeko(m_file, static_cast<off_t>(m_reply.file->offset), SEEK_SET) != 0) {
                std::fclose(m_file);
                m_file = nullptr;
            }
        }
    }
    ~BodySource() {
        if (m_file) std::fclose(m_file);
    }
    // The full length, whatever the cut or stall, so that a shortened body falls short of the
    // Content-Length announced for it.
    std::uint64_t Size() const { return m_reply.file ? m_reply.file->length : m_reply.body.size(); }

    // Writes the next piece; false when the budget is spent or the body cannot be read.
    bool WriteNext(httplib::DataSink& sink, bool& finished) {
        finished = false;
        std::uint64_t left = Size() - m_sent;
        // With 1000 bytes and a cut at 300, the first call sends 300; the next finds nothing left
        // to send while m_sent is below Size(), and returns false.
        if (m_cut) left = std::min<std::uint64_t>(left, *m_cut > m_sent ? *m_cut - m_sent : 0);
        if (m_stallAt && !m_stalled) {
            // A stall point at or beyond the end of the body has no effect. Otherwise the bytes
            // before it have already been handed to the sink, and m_stall blocks this worker for
            // the length of the stall.
            if (m_sent >= *m_stallAt && m_sent < Size()) {
                m_stalled = true;
                if (m_stall) m_stall();
                return false; // then the connection closes
            }
            // Ends the piece exactly at the stall point. m_sent therefore never passes it and the
            // subtraction cannot wrap.
            left = std::min<std::uint64_t>(left, *m_stallAt - m_sent);
        }
        if (left == 0) {
            if (m_sent < Size()) return false; // cut here
            finished = true;
            return true;
        }
        std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, STREAM_CHUNK));
        if (m_reply.file) {
            if (!m_file) return false;
            m_buffer.resize(piece);
            std::size_t got = std::fread(m_buffer.data(), 1, piece, m_file);
            // The file ended before the promised length, for example because it was shortened
            // meanwhile; failing here avoids endless calls without progress.
            if (got == 0) return false;
            if (!sink.write(m_buffer.data(), got)) return false;
            // fread may return less than was asked for, so only what was really sent is counted.
            m_sent += got;
        } else {
            if (!sink.write(m_reply.body.data() + m_sent, piece)) return false;
            m_sent += piece;
        }
        return true;
    }

private:
    TestReply m_reply;
    std::optional<std::size_t> m_cut;
    std::optional<std::size_t> m_stallAt;
    Stall m_stall;
    bool m_stalled = false;
    // Closed by the destructor; a copy of this object would close it twice, so Write shares one
    // through a shared_ptr.
    std::FILE* m_file = nullptr;
    std::vector<char> m_buffer;
    // Counted from the start of the body, not of the file: a slice at offset 500 also begins with
    // 0.
    std::uint64_t m_sent = 0;
};

} // namespace

TestServer::TestServer(std::filesystem::path root) : m_root(std::move(root)) {}

// The worker threads call into this object, so they must have ended before its members go away.
TestServer::~TestServer() { Stop(); }

// Port 0 takes any free port. A server that is already running is left as it is, even if another
// port is asked for. m_server and m_thread are not guarded by the mutex, so Start and Stop must
// not run at the same time.
bool TestServer::Start(int port) {
    if (IsRunning()) return true;
    // HTTPS needs both files; with only one of them set the server speaks plain HTTP.
    const bool tls = !certificateFile.empty() && !keyFile.empty();
    std::unique_ptr<httplib::Server> server;
    if (tls) {
        auto secure = std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str());
        if (!secure->is_valid()) return false;
        server = std::move(secure);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    engine::ConfigureHttplibServer(*server, std::max<std::size_t>(2, threads), keepAliveSeconds, FIRST_REQUEST_WAIT_SECONDS);
    engine::ServeEveryMethod(*server, [this](const httplib::Request& in, httplib::Response& out) { Serve(in, out); });
    int bound = port == 0 ? server->bind_to_any_port("127.0.0.1") : (server->bind_to_port("127.0.0.1", port) ? port : -1);
    // Nothing has been stored in the object yet, so a failed Start can be repeated with another
    // port.
    if (bound <= 0) return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared for a restart after Stop; otherwise each delay would end at once with a 503.
        m_stopping = false;
        // Set before the server thread runs, so the first handler already sees the right port in
        // BaseUrl.
        m_port = bound;
        m_tls = tls;
        // Taken over here only, so a change of maxLoggedRequests counts from the next Start. At
        // least one request is kept.
        m_maxLogged = std::max<std::size_t>(1, maxLoggedRequests);
    }
    m_server = std::move(server);
    m_thread = engine::RunBoundHttplibServer(*m_server);
    return true;
}

// Does nothing when there is no server. Routes, faults and the log survive, so a later Start goes
// on with them.
void TestServer::Stop() {
    if (!m_server) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock before the notification, so a worker about to wait cannot miss it.
        // Without this the join below would last until a running delay or stall had passed, 30
        // seconds for a default stall.
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    m_server->stop();
    // The mutex must not be held here, because workers need it to finish their requests.
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_port = 0;
}

bool TestServer::IsRunning() const { return m_server && m_server->is_running(); }

int TestServer::Port() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_port;
}

std::string TestServer::BaseUrl() const {
    bool tls = false;
    {
        // Released before Port() is called, which locks the same non-recursive mutex again.
        std::lock_guard<std::mutex> lock(m_mutex);
        tls = m_tls;
    }
    return (tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(Port());
}
std::string TestServer::Url(const std::string& path) const { return BaseUrl() + path; }

std::filesystem::path TestServer::Root() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_root;
}

void TestServer::SetRoot(std::filesystem::path root) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_root = std::move(root);
}

// Replaces the route with the same path and method; other methods on that path stay. An empty
// method matches every method, and a path ending in "*" matches by prefix.
void TestServer::AddRoute(const std::string& path, Handler handler, const std::string& method) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_routes, [&](const Route& r) { return r.path == path && r.method == method; });
    m_routes.push_back({path, method, std::move(handler)});
}

void TestServer::AddRoute(const std::string& path, TestReply reply, const std::string& method) {
    // The reply is held by the handler and copied for each request, so one request cannot alter
    // the next answer.
    AddRoute(path, [reply = std::move(reply)](const RecordedRequest&, TestReply& out) { out = reply; }, method);
}

void TestServer::AddRedirect(const std::string& from, const std::string& to, int status) {
    AddRoute(from, TestReply::Text(status, "Moved to " + to).WithHeader("Location", to));
}

void TestServer::AddFilledFile(const std::string& path, const std::filesystem::path& relativeFile,
                               const std::string& contentType) {
    // The file is read and the address looked up on each request, not here: edits to the file and
    // a new root show at once, and the route can be added before Start has chosen a port. Root()
    // and BaseUrl() lock m_mutex, which works only because Serve calls handlers without holding
    // it.
    AddRoute(path, [this, relativeFile, contentType](const RecordedRequest&, TestReply& reply) {
        std::ifstream in(Root() / relativeFile, std::ios::binary);
        if (!in) {
            reply = TestReply::Text(404, "Not Found");
            return;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        const std::string placeholder = SERVER_PLACEHOLDER;
        const std::string base = BaseUrl();
        // The search goes on behind the inserted address, so replaced text is not scanned again.
        for (std::size_t at = body.find(placeholder); at != std::string::npos; at = body.find(placeholder, at + base.size()))
            body.replace(at, placeholder.size(), base);
        reply = TestReply::Text(200, std::move(body), contentType);
    });
}

// Removes the routes of all methods on this path.
void TestServer::RemoveRoute(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_routes, [&](const Route& r) { return r.path == path; });
}

// One fault per prefix: a second call replaces the whole fault and does not merge its fields.
// Requests that have already fetched their copy keep the old one.
void TestServer::SetFault(const std::string& pathPrefix, TestFault fault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_faults, [&](const auto& entry) { return entry.first == pathPrefix; });
    m_faults.emplace_back(pathPrefix, fault);
}

void TestServer::ClearFault(const std::string& pathPrefix) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_faults, [&](const auto& entry) { return entry.first == pathPrefix; });
}

void TestServer::ClearFaults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

std::vector<RecordedRequest> TestServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_log.begin(), m_log.end()};
}

std::vector<RecordedRequest> TestServer::RequestsTo(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<RecordedRequest> matching;
    for (const auto& request : m_log)
        if (request.path == path) matching.push_back(request);
    return matching;
}

std::size_t TestServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log.size();
}

void TestServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
}

// Counts what is in the log now, not what ever arrived. A count above the log's limit therefore
// times out, and ClearRequests starts again from zero. False means the time ran out.
bool TestServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_logChanged.wait_for(lock, timeout, [&] { return m_log.size() >= count; });
}

// The longest prefix wins: with "/a" and "/a/b" set, "/a/b/c" gets the fault of "/a/b". Prefixes
// are plain text, so "/a" also covers "/abc". The result is a copy because the entry may change
// once the lock is released.
std::optional<TestFault> TestServer::FaultFor(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const TestFault* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [prefix, fault] : m_faults) {
        // The test for no match so far lets an empty prefix, of length 0, serve as the fallback
        // for all paths.
        if (path.rfind(prefix, 0) == 0 && (!best || prefix.size() > bestLength)) {
            best = &fault;
            bestLength = prefix.size();
        }
    }
    if (!best) return {};
    return *best;
}

// The caller must hold m_mutex and copy the handler before releasing it, since the pointer leads
// into m_routes. Exact paths come before prefixes, however long the prefix.
const TestServer::Handler* TestServer::FindRouteLocked(const std::string& path, const std::string& method) const {
    const Route* best = nullptr;
    // A GET route also answers HEAD; Write then leaves the body out.
    auto methodMatches = [&](const Route& r) { return r.method.empty() || r.method == method || (method == "HEAD" && r.method == "GET"); };
    // A route that names its method displaces one for any method, whichever was added first.
    for (const auto& route : m_routes)
        if (route.path == path && methodMatches(route) && (!best || !route.method.empty())) best = &route;
    if (best) return &best->handler;
    std::size_t bestLength = 0;
    for (const auto& route : m_routes) {
        if (route.path.empty() || route.path.back() != '*' || !methodMatches(route)) continue;
        // A lone "*" leaves an empty prefix and so catches what no other route matches.
        std::string prefix = route.path.substr(0, route.path.size() - 1);
        if (path.rfind(prefix, 0) == 0 && (!best || prefix.size() > bestLength)) {
            best = &route;
            bestLength = prefix.size();
        }
    }
    return best ? &best->handler : nullptr;
}

// True when the full delay has passed, false when the server is stopping, also if that began
// before the call. The mutex is released while waiting, so other requests go on.
bool TestServer::WaitInterruptibly(std::chrono::milliseconds delay) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_stopSignal.wait_for(lock, delay, [this] { return m_stopping; });
}

TestReply TestServer::FileReply(const std::filesystem::path& file, const RecordedRequest& request,
                                std::optional<std::chrono::sys_seconds> lastModifiedOverride) {
    std::error_code error;
    std::uint64_t size = std::filesystem::file_size(file, error);
    // Also covers a file that disappeared after Serve had found it.
    if (error) return TestReply::Text(404, "Not Found");
    auto modified = lastModifiedOverride ? *lastModifiedOverride : FileTime(file);

    TestReply reply;
    reply.contentType = ContentTypeOf(file);
    reply.headers.emplace_back("Last-Modified", HttpTime::Format(modified));
    reply.headers.emplace_back("Accept-Ranges", "bytes");

    if (request.HasHeader("If-Modified-Since")) {
        auto since = HttpTime::Parse(request.Header("If-Modified-Since"));
        // Dates that do not parse are ignored and the content is sent. This check comes before the
        // range, so an unchanged file gives 304 even when a part was asked for.
        if (since && modified <= *since) {
            reply.status = 304;
            reply.contentType.clear();
            return reply;
        }
    }
    std::optional<ByteRange> range;
    if (request.HasHeader("Range")) range = ParseRange(request.Header("Range"), size);
    if (range && !range->satisfiable) {
        reply.status = 416;
        reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        return reply;
    }
    reply.file = TestReply::FileSlice{file, 0, size};
    if (range) {
        reply.status = 206;
        reply.file->offset = range->first;
        // Both ends are inclusive, hence the 1: 500 to 999 is 500 bytes.
        reply.file->length = range->last - range->first + 1;
        reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                        std::to_string(range->last) + "/" + std::to_string(size));
    }
    return reply;
}

// Order decides what wins: delay, then redirects, then a fault status, then routes, then files. A
// fault thus also covers paths that have no route or file.
void TestServer::Serve(const httplib::Request& in, httplib::Response& out) {
    // httplib would cut every answer down to the request's Range itself; this server decides ranges alone.
    const_cast<httplib::Request&>(in).ranges.clear();
    RecordedRequest request = Record(in);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Logged before any delay, so a test can wait for a request that is still being held back.
        // The entry keeps the path as received: two hops to "/f" log "/f", "/_hop/1/f" and
        // "/_hop/0/f".
        m_log.push_back(request);
        while (m_log.size() > m_maxLogged) m_log.pop_front();
        m_logChanged.notify_all();
    }

    std::string path = request.path;
    std::string query = request.query.empty() ? std::string() : "?" + request.query;
    bool afterHops = false;
    if (path.rfind(HOP_PREFIX, 0) == 0) {
        // "/_hop/N/rest": N more redirects to go before "rest" is served.
        std::string rest = path.substr(std::string(HOP_PREFIX).size());
        auto slash = rest.find('/');
        int left = slash == std::string::npos ? 0 : std::atoi(rest.substr(0, slash).c_str());
        path = slash == std::string::npos ? "/" : rest.substr(slash);
        // Looked up with the hop prefix removed, so the fault set for the real path supplies the
        // redirect status.
        auto fault = FaultFor(path).value_or(TestFault{});
        if (left > 0) {
            TestReply hop = TestReply::Text(fault.redirectStatus, "Redirect");
            hop.headers.emplace_back("Location", HOP_PREFIX + std::to_string(left - 1) + path + query);
            // An empty fault keeps cuts, stalls and framing away from the redirect; they apply to
            // the final answer.
            Write(hop, TestFault{}, request.method == "HEAD", out);
            return;
        }
        // Keeps the redirect step below from starting the chain again.
        afterHops = true;
    }

    TestFault fault = FaultFor(path).value_or(TestFault{});
    // The wait ends early only when the server is stopping; the request is then given up with a
    // 503.
    if (fault.delay.count() > 0 && !WaitInterruptibly(fault.delay)) {
        out.status = 503;
        return;
    }
    bool head = request.method == "HEAD";
    if (fault.redirectHops > 0 && !afterHops) {
        TestReply hop = TestReply::Text(fault.redirectStatus, "Redirect");
        // Starts at one less because this answer is itself the first redirect: redirectHops 2
        // points to "/_hop/1/...", which points to "/_hop/0/...", which serves the content.
        hop.headers.emplace_back("Location", HOP_PREFIX + std::to_string(fault.redirectHops - 1) + path + query);
        Write(hop, TestFault{}, head, out);
        return;
    }
    if (fault.status) {
        // Passes the fault on, so this short text can be cut, stalled or framed as well.
        Write(TestReply::Text(*fault.status, "Fault status " + std::to_string(*fault.status)), fault, head, out);
        return;
    }

    Handler handler;
    std::filesystem::path root;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied so that it can run after the lock is released. It may then call this server's own
        // methods, and removing its route meanwhile does no harm.
        if (const Handler* found = FindRouteLocked(path, request.method)) handler = *found;
        root = m_root;
    }
    TestReply reply;
    if (handler) {
        try {
            handler(request, reply);
        } catch (const std::exception& e) {
            // Replaces whatever the handler had filled in before it threw.
            reply = TestReply::Text(500, std::string("Route failed: ") + e.what());
        }
    } else if (!root.empty() && (request.method == "GET" || request.method == "POST" || head)) {
        if (HasDotDot(path)) {
            reply = TestReply::Text(403, "Forbidden");
        } else {
            // relative_path drops the leading slash; joined with an absolute path, the result
            // would lose the root.
            std::filesystem::path file = root / std::filesystem::path(path).relative_path();
            std::error_code error;
            if (std::filesystem::is_regular_file(file, error))
                reply = FileReply(file, request, fault.lastModified);
            else
                reply = TestReply::Text(404, "Not Found");
        }
    } else {
        reply = TestReply::Text(404, "Not Found");
    }
    Write(reply, fault, head, out);
}

// Only prepares the answer: httplib calls the providers set here later, when Serve and its local
// variables are gone.
void TestServer::Write(const TestReply& reply, const TestFault& fault, bool head, httplib::Response& out) {
    out.status = reply.status;
    for (const auto& [name, value] : reply.headers) out.set_header(name, value);
    const bool noBody = head || reply.status == 304 || reply.status == 204 || (reply.status >= 100 && reply.status < 200);
    std::string type = reply.contentType.empty() ? "application/octet-stream" : reply.contentType;
    // Copied out because the stall callback outlives the fault reference.
    auto stallFor = fault.stallFor;
    // Shared by the providers below, so the open file and the send position last until httplib
    // drops them. The callback uses this object, which Stop protects by joining the server thread.
    auto source = std::make_shared<BodySource>(reply, fault.cutAfterBytes, fault.stallAfterBytes,
                                               [this, stallFor] { WaitInterruptibly(stallFor); });
    if (noBody) {
        if (head && reply.status != 304) {
            // A HEAD answer carries the length the GET would have had.
            out.set_content_provider(static_cast<std::size_t>(source->Size()), type,
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return true; });
        }
        return;
    }
    switch (fault.framing) {
    case BodyFraming::ContentLength:
        // An empty body leaves nothing to cut or stall, so no provider is needed.
        if (source->Size() == 0) {
            out.set_content("", type);
            return;
        }
        // Announces the full size even under a cut: with 1000 bytes cut at 300 the client is
        // promised 1000, gets 300 and sees the connection close.
        out.set_content_provider(static_cast<std::size_t>(source->Size()), type,
                                 [source](std::size_t, std::size_t, httplib::DataSink& sink) {
                                     // Not needed here, since httplib stops asking once the
                                     // announced length has been sent.
                                     bool finished = false;
                                     return source->WriteNext(sink, finished);
                                 });
        return;
    case BodyFraming::Chunked:
    case BodyFraming::CloseDelimited: {
        auto provider = [source](std::size_t, httplib::DataSink& sink) {
            bool finished = false;
            if (!source->WriteNext(sink, finished)) return false;
            // No length was announced, so done() is what marks the normal end. After a cut it is
            // not called, and a chunked body then lacks its final chunk.
            if (finished) sink.done();
            return true;
        };
        if (fault.framing == BodyFraming::Chunked)
            out.set_chunked_content_provider(type, provider);
        else
            out.set_content_provider(type, provider);
        return;
    }
    }
}

} // namespace testserver

// Read by the thread sanitizer at start-up when the program is built with it; unused otherwise. It lives here,
// in the file every program that runs a test server links, so that each such program gets it once.
// Debian's compiled cpp-httplib is not instrumented, so the sanitizer cannot see the synchronisation inside it
// and reports its own internal memory traffic between its worker threads. Only calls that the library itself
// makes into intercepted functions are ignored; code of ours that it calls (request handlers) stays checked.
// libstdc++'s std::ctype<char>::narrow fills a per-locale cache without a lock: threads that compile their
// first regular expressions at once (a server's routes, a client's) write the same byte, a known benign race.
extern "C" const char* __tsan_default_suppressions() {
    // The sanitizer reads one suppression per line, so each entry needs its own line break.
    return "called_from_lib:libcpp-httplib.so\n"
           "race:std::ctype<char>::narrow\n";
}

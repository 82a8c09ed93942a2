#pragma once
// Set-up shared by the servers built on cpp-httplib (the app's listener, the local test server): their worker
// pool, keep-alive and socket options, one handler for every method, and the listening loop's thread.
// Header-only, so a program that only serves needs no more than httplib.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>

namespace engine {

// A pool of `threads` workers. Connections are kept alive keepAliveSeconds; with 0, one request per connection,
// and httplib waits firstRequestWaitSeconds for a connection's first request (its keep-alive time-out).
inline void ConfigureHttplibServer(httplib::Server& server, std::size_t threads, int keepAliveSeconds,
                                   int firstRequestWaitSeconds) {
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    if (keepAliveSeconds > 0) {
        server.set_keep_alive_timeout(keepAliveSeconds);
    } else {
        server.set_keep_alive_max_count(1);
        server.set_keep_alive_timeout(firstRequestWaitSeconds);
    }
    // httplib's default adds SO_REUSEPORT, which would let a second server share the port unnoticed.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

// GET (and so HEAD), POST, PUT, PATCH, DELETE and OPTIONS on any path go to the one handler.
inline void ServeEveryMethod(httplib::Server& server, const httplib::Server::Handler& handler) {
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
}

// Runs the loop of a bound server on a thread of its own and returns it once the loop runs (or has ended):
// httplib's stop() does nothing until then.
inline std::thread RunBoundHttplibServer(httplib::Server& server) {
    httplib::Server* raw = &server;
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread loop([raw, ended] {
        raw->listen_after_bind();
        ended->store(true);
    });
    while (!raw->is_running() && !ended->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return loop;
}

} // namespace engine

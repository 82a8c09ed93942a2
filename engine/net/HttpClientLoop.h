#pragma once
// The platform HTTP client's I/O thread: one curl multi handle drives every exchange of the process without
// blocking any caller; exchanges never share state besides the connection cache.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

namespace engine {

class HttpTransfer;

class HttpClientLoop {
public:
    static HttpClientLoop& Shared();
    // False once the process has begun tearing the loop down; requests made then fail at once.
    static bool IsAvailable();

    HttpClientLoop();
    ~HttpClientLoop();
    HttpClientLoop(const HttpClientLoop&) = delete;
    HttpClientLoop& operator=(const HttpClientLoop&) = delete;

    void Start(std::shared_ptr<HttpTransfer> transfer);
    void Cancel(std::shared_ptr<HttpTransfer> transfer);
    void Resume(std::shared_ptr<HttpTransfer> transfer);

    // Exchanges attached to the multi handle (for tests that check nothing is left behind).
    std::size_t ActiveCount() const { return m_activeCount.load(); }

private:
    enum class CommandKind { Start, Cancel, Resume };
    struct Command {
        CommandKind kind;
        std::shared_ptr<HttpTransfer> transfer;
    };

    void Push(CommandKind kind, std::shared_ptr<HttpTransfer> transfer);
    void Run();
    void RunCommands();
    void Finish(CURL* easy);
    int NextWaitMs();

    CURLM* m_multi = nullptr;
    std::mutex m_mutex;
    std::vector<Command> m_commands;
    bool m_stopping = false;
    std::unordered_map<CURL*, std::shared_ptr<HttpTransfer>> m_active; // the I/O thread only
    std::atomic<std::size_t> m_activeCount{0};
    std::thread m_thread;
};

} // namespace engine

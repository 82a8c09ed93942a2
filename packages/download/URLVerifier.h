#pragma once
// Chooses a package's base address from a list of candidates on a worker thread: today the first one. The
// owner polls IsDone once per frame; URL is published before IsDone turns true.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class URLVerifier {
public:
    explicit URLVerifier(std::vector<std::string> urlGroup);
    ~URLVerifier(); // joins a worker still running
    URLVerifier(const URLVerifier&) = delete;
    URLVerifier& operator=(const URLVerifier&) = delete;

    // An empty list answers at once (no address). Once a worker exists, a second Start does nothing.
    void Start();
    // Stops the worker, forgets the address and marks the verifier done.
    void Abort();

    bool IsDone() const { return m_isDone.load(std::memory_order_acquire); }
    std::optional<std::string> URL() const;

    // Answers true for every address: no probe is made.
    static bool Verify(const std::string& url);

private:
    void Run();
    void SetURL(std::optional<std::string> url);

    std::atomic<bool> m_isDone{false};
    mutable std::mutex m_lock;
    std::optional<std::string> m_url;
    std::vector<std::string> url_group_;
    std::thread thread_;
};

/*
 * Publishes the first candidate address from a worker thread; a mutex guards the address, and an
 * atomic flag tells the polling owner when to read it.
 */
#include "packages/download/URLVerifier.h"

URLVerifier::URLVerifier(std::vector<std::string> urlGroup) : url_group_(std::move(urlGroup)) {}

URLVerifier::~URLVerifier() {
    // Destroying a std::thread that is still joinable would terminate the program.
    if (thread_.joinable()) thread_.join();
}

void URLVerifier::Start() {
    if (url_group_.empty()) {
        SetURL(std::nullopt);
        m_isDone.store(true, std::memory_order_release);
        return;
    }
    // The thread stays joinable after Run returns, so another run needs Abort's join first.
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Run(); });
}

void URLVerifier::Run() {
    m_isDone.store(false, std::memory_order_release);
    SetURL(std::nullopt);
    SetURL(url_group_.front());
    m_isDone.store(true, std::memory_order_release);
}

void URLVerifier::Abort() {
    if (thread_.joinable()) thread_.join(); // the worker never blocks, so stopping it is waiting for it
    // Cleared only after the join, or the worker could still publish its address afterwards.
    SetURL(std::nullopt);
    m_isDone.store(true, std::memory_order_release);
}

std::optional<std::string> URLVerifier::URL() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_url;
}

void URLVerifier::SetURL(std::optional<std::string> url) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_url = std::move(url);
}

bool URLVerifier::Verify(const std::string&) { return true; }

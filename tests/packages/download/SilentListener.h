#pragma once
// A port on 127.0.0.1 that takes connections (the kernel's backlog accepts them) and never answers: a
// request to it stays in flight until its client gives up, with no server thread to stop afterwards.
#include <unistd.h>

#include <string>

#include "tests/support/Loopback.h"

namespace download_test {

class SilentListener {
public:
    SilentListener() {
        m_fd = test_support::ListenOnLoopback(16, m_port);
    }
    ~SilentListener() {
        if (m_fd >= 0) ::close(m_fd);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool Ok() const { return m_port != 0; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace download_test

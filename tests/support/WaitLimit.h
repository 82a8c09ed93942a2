#pragma once
// How long tests wait for work that runs in real time (sockets, worker threads, other processes). Only a hang
// should reach the limit: an instrumented build on a loaded machine runs many times slower than a plain one.
#include <chrono>
#include <cstddef>
#include <functional>

#include <thread>

#include "engine/net/WebRequestDriver.h"
#include "engine/runtime/Runtime.h"

namespace test_support {

inline constexpr std::chrono::seconds HANG_LIMIT{60};

// Frames of 1/60 s, each followed by a millisecond of real time for sockets and workers, until done holds;
// false once the limit of real time has passed.
inline bool StepUntil(engine::Runtime& runtime, const std::function<bool()>& done,
                      std::chrono::seconds limit = HANG_LIMIT) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        runtime.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Frames until done, at most maxFrames of them while the machine keeps up. A slow machine gets more real time,
// never more simulated time: when the frames are spent with a web request still under way, the clock stands
// until it is answered (each answer that lands gets a frame), then a few frames let the answers be handled.
// Only HANG_LIMIT of real time ends the wait for a request.
inline bool FramesUntil(const std::function<bool()>& done, int maxFrames, const std::function<void()>& frame) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frame();
    }
    constexpr int HANDLING_FRAMES = 10;
    engine::WebRequestDriver& driver = engine::WebRequestDriver::Instance();
    if (driver.ActiveCount() == 0) return done();
    const auto hang = std::chrono::steady_clock::now() + HANG_LIMIT;
    int handling = 0;
    while (!done()) {
        const std::size_t underWay = driver.ActiveCount();
        if (underWay == 0) {
            if (++handling > HANDLING_FRAMES) return false;
            frame();
            continue;
        }
        handling = 0;
        if (std::chrono::steady_clock::now() > hang) return false;
        driver.Wait(std::chrono::milliseconds(10));
        if (driver.ActiveCount() < underWay) frame();
    }
    return true;
}

// Real time, without frames, until no web request is under way (at most HANG_LIMIT); answers complete on the
// calling thread as they would in a frame.
inline bool AwaitWebRequests() {
    engine::WebRequestDriver& driver = engine::WebRequestDriver::Instance();
    const auto hang = std::chrono::steady_clock::now() + HANG_LIMIT;
    while (driver.ActiveCount() > 0) {
        if (std::chrono::steady_clock::now() > hang) return false;
        driver.Wait(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace test_support

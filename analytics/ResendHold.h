#pragma once
// How long the trackers' stored posts wait after a failed resend: 1 s after the first failure, doubling with
// each failed round up to 60 s; a delivered post brings the wait back to 1 s. One resend round holds the
// resends once, however many of its posts fail. Times are the run's real time.
#include <cstdint>

class ResendHold {
public:
    static constexpr double FIRST_SECONDS = 1.0;
    static constexpr double LONGEST_SECONDS = 60.0;

    // A failed post of the given resend round (0: a first post, which always holds).
    void Fail(std::uint64_t round);
    void Delivered() { m_seconds = FIRST_SECONDS; }
    bool Ready() const;
    // Seconds of the current hold still to run (0 when resends may go).
    double Remaining() const;

private:
    std::uint64_t m_penalisedRound = 0;
    double m_until = 0;
    double m_seconds = FIRST_SECONDS;
};

/*
 * Turns failed posts into a growing wait, measured against the runtime's real time.
 */
#include "analytics/ResendHold.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"

namespace {
double Now() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->RealTime() : 0.0;
}
} // namespace

// Failures in rounds 1, 2 and 3 hold for 1, 2 and 4 s; after 32 s comes 60, not 64.
void ResendHold::Fail(std::uint64_t round) {
    if (round != 0 && round == m_penalisedRound) return;
    m_penalisedRound = round;
    m_until = Now() + m_seconds;
    m_seconds = std::min(m_seconds * 2, LONGEST_SECONDS);
}

bool ResendHold::Ready() const { return Now() >= m_until; }

double ResendHold::Remaining() const { return std::max(0.0, m_until - Now()); }

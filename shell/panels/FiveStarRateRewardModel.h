#pragma once
// The host's answer on the rate-us prompt: whether to offer it and how long its close button stays hidden.
// Read by field name; absent fields keep these defaults.
#include <string>

namespace TAVRO::MODULE::FiveStarsRate {

struct RewardModel {
    // The close button's delay when the answer does not give one.
    static constexpr int DEFAULT_CLOSE_COUNTDOWN = 5;

    bool ifButtShow = false;
    int buttCloseCountdown = DEFAULT_CLOSE_COUNTDOWN;

    template <class V>
    void VisitFields(V& v) {
        v("ifButtShow", ifButtShow);
        v("buttCloseCountdown", buttCloseCountdown);
    }
};

} // namespace TAVRO::MODULE::FiveStarsRate

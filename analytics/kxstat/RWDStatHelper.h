#pragma once
// The holding variant of tracker one: until DoInit every post goes straight into the failed store and the
// store is not resent; from DoInit on the held records flow, five per frame, carrying the fixed configuration
// version "1030".
#include "analytics/kxstat/KXStatHelper.h"
#include "engine/routine/Routine.h"

namespace TAVROSTAT {

class RWDStatHelper : public KXStatHelper {
public:
    static constexpr int DEFAULT_REMOTE_CONF_VERSION = 1030;
    // The configuration version the variant reports; a setting of the run.
    static int& remoteConfversion();

    bool isInit = false;

    void InitQV() override;
    void DoPost(const std::string& url, const std::string& appkey, const std::string& json, Callback onFailed,
                Callback onSucceeded = nullptr) override;
    void TrackSessionIn() override {}
    void SetServerURL() override;
    void ResendTrackQVEvent(const KXStatFailedMsgEntity& entity) override;
    std::string GetConfVersion() override;

    void DoInit();
    // Waits 3 s, then DoInit.
    void DelayInit();

    // The record kind of a stored entity: its own, else by its address ("/promo" an ad record).
    static KXStatDataType KindOf(const KXStatFailedMsgEntity& entity);

private:
    engine::Routine DelayInitRoutine();
};

} // namespace TAVROSTAT

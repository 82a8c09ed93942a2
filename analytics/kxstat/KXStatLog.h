#pragma once
// Owns tracker one's failed-message store and resends it: each frame while the network is reachable, up to
// five stored entities are handed to the resend callback; while offline (or while resends are held back after
// a failure) a changed store is saved at most once a second.
//
// An entity handed over for a resend leaves the list but stays in the persisted store until its post succeeds
// (ResendSucceeded) or it is put back at the end (ResendFailed), so a kill while posts are on their way loses
// none. A failed resend holds further resends for 1 s, doubling with each failed round up to 60 s; a success
// brings the hold back to 1 s.
//
// The store is state of the run (a runtime service); the component on "_KXStatLog" drives it.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analytics/kxstat/KXStatFailedMsg.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace TAVROSTAT {

class KXStatLog : public engine::Component {
public:
    using ResendCallback = std::function<void(const KXStatFailedMsgEntity&)>;

    static constexpr float SaveTimeGap = 1.0f;
    static constexpr const char* QVKeyName = "TAVROQVErrorMsgJson";
    static constexpr int SaveMaxNum = 2000;
    static constexpr int SendNumPer = 5;

    // The run's switches and store.
    static bool& IsInit();
    static bool& IsStartResend();
    static bool& NeedToSave();
    static float& UpdateTime();
    static std::optional<KXStatFailedMsg>& jsonList();
    static ResendCallback& Resend();

    // Only the first call of a run acts: keeps the callback, makes "_KXStatLog" under the parent and loads the
    // stored list.
    static void Init(engine::Transform* parent, ResendCallback resend);
    // Appends an entity (the oldest dropped at SaveMaxNum) and marks the store changed.
    static void AddNewLog(KXStatFailedMsgEntity entity);
    // Writes the list and the entities on their way to "TAVROQVErrorMsgJson" and flushes the preferences.
    static void Save();

    // Outcome of a resend handed out by the per-frame step.
    static void ResendSucceeded(const KXStatFailedMsgEntity& entity);
    static void ResendFailed(const KXStatFailedMsgEntity& entity);
    // Entities handed out and not yet settled.
    static std::size_t InFlightCount();
    // Seconds of the current hold still to run (0 when resends may go).
    static double HoldRemaining();

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
};

} // namespace TAVROSTAT

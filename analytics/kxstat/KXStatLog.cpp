/*
 * Queues posts that failed and hands them out again in batches, keeping the queue in the
 * preferences so that it survives a restart. Init loads the stored list once per run and attaches
 * a component whose Update drives resending and delayed saving. Entities handed out count as in
 * flight until the resend callback's side reports them through ResendSucceeded or ResendFailed.
 * Saving writes the in-flight entities as well as the waiting ones, so a post still on its way is
 * not lost if the app ends.
 */
#include "analytics/kxstat/KXStatLog.h"

#include "analytics/StoredPosts.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/storage/PlayerPrefs.h"

namespace TAVROSTAT {

namespace {

struct LogState : StoredPosts<KXStatFailedMsgEntity> {
    bool IsStartResend = true;
    std::optional<KXStatFailedMsg> jsonList;
};

LogState& State() { return engine::RunState<LogState>(); }

void Stamp(KXStatFailedMsgEntity& entity) {
    // Id 0 means not yet numbered. An entity that returns from a failed resend keeps the id it
    // has.
    if (entity.id == 0) entity.id = State().NewId();
}

} // namespace

bool& KXStatLog::IsInit() { return State().IsInit; }
bool& KXStatLog::IsStartResend() { return State().IsStartResend; }
bool& KXStatLog::NeedToSave() { return State().NeedToSave; }
float& KXStatLog::UpdateTime() { return State().UpdateTime; }
std::optional<KXStatFailedMsg>& KXStatLog::jsonList() { return State().jsonList; }
KXStatLog::ResendCallback& KXStatLog::Resend() { return State().Resend; }
std::size_t KXStatLog::InFlightCount() { return State().inFlight.size(); }
double KXStatLog::HoldRemaining() { return State().hold.Remaining(); }

void KXStatLog::Init(engine::Transform* parent, ResendCallback resend) {
    LogState& s = State();
    if (s.IsInit) return;
    s.IsInit = true;
    s.Resend = std::move(resend);
    engine::SceneObject* host = engine::SceneObject::Create("_KXStatLog");
    if (parent) host->SetParent(parent->gameObject(), false);
    host->AddComponent<KXStatLog>();

    s.jsonList = KXStatFailedMsg{};
    const std::string text = engine::PlayerPrefs::GetString(QVKeyName);
    if (!text.empty()) {
        std::string error;
        // Parsing goes into a separate object, so a text that fails halfway leaves the empty list
        // in place.
        KXStatFailedMsg stored;
        if (engine::serial::FromText(text, stored, &error)) s.jsonList = std::move(stored);
        else engine::Log::Warning(std::string("KXStatLog: the stored failed list is not JSON (") + error + ")");
    }
    // Ids are not among the stored fields, so loaded entities get theirs here; settling a resend
    // looks them up by id.
    for (KXStatFailedMsgEntity& e : s.jsonList->list) Stamp(e);
}

void KXStatLog::AddNewLog(KXStatFailedMsgEntity entity) {
    LogState& s = State();
    if (!s.jsonList) s.jsonList = KXStatFailedMsg{};
    auto& list = s.jsonList->list;
    // Drops the oldest entries to make room for one: with a limit of 3 and three entries, the last
    // two stay and the new one makes three.
    if (static_cast<int>(list.size()) >= SaveMaxNum) list.erase(list.begin(), list.end() - (SaveMaxNum - 1));
    Stamp(entity);
    list.push_back(std::move(entity));
    s.NeedToSave = true;
}

void KXStatLog::Save() {
    LogState& s = State();
    s.NeedToSave = false;
    // Entities on their way were taken from the front of the list: they keep their place in the stored order.
    KXStatFailedMsg stored;
    stored.list = s.inFlight;
    if (s.jsonList) stored.list.insert(stored.list.end(), s.jsonList->list.begin(), s.jsonList->list.end());
    engine::PlayerPrefs::SetString(QVKeyName, engine::serial::ToText(stored));
    engine::PlayerPrefs::Save();
}

void KXStatLog::ResendSucceeded(const KXStatFailedMsgEntity& entity) {
    LogState& s = State();
    if (s.TakeInFlight(entity.id)) s.NeedToSave = true;
    s.hold.Delivered();
}

void KXStatLog::ResendFailed(const KXStatFailedMsgEntity& entity) {
    LogState& s = State();
    // The entity has to leave the in-flight list before it is queued again; otherwise Save would
    // write it twice.
    s.TakeInFlight(entity.id);
    s.hold.Fail(entity.round);
    KXStatFailedMsgEntity again = entity;
    again.round = 0;
    AddNewLog(std::move(again));
}

void KXStatLog::Update() {
    LogState& s = State();
    const bool stored = s.jsonList && !s.jsonList->list.empty();
    if (stored && s.IsStartResend && s.MayResend()) {
        const int n = s.HandOut(s.jsonList->list, SendNumPer);
        engine::Log::Info("KXStatLog resend: " + std::to_string(n));
        Save();
        return;
    }
    if (s.SaveDue(SaveTimeGap)) Save();
}

void KXStatLog::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void KXStatLog::OnDestroy() {
    State().End(Save, [] { State().jsonList.reset(); });
}

} // namespace TAVROSTAT

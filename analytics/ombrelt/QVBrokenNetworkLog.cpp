/*
 * Holds unsent bodies in a queue with the oldest at the front, and moves them between that queue,
 * the set of bodies in flight and the stored text. AddNewLog and AddFailedPost push at the back,
 * Update hands bodies out from the front, and Settle either lets a body go or puts it back. The
 * state belongs to the run and not to the component, so bodies can be added before Init; resending
 * starts once Init has made the component that receives Update.
 */
#include "analytics/ombrelt/QVBrokenNetworkLog.h"

#include <deque>

#include "analytics/StoredPosts.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Json.h"
#include "engine/storage/PlayerPrefs.h"

namespace TAVRO {

namespace {

using Entry = QVBrokenNetworkLog::Entry;

// The base carries the flags, the ids, the hold and the bodies in flight; only the waiting queue
// is added here.
struct QueueState : StoredPosts<Entry> {
    std::deque<Entry> queue;
};

QueueState& State() { return engine::RunState<QueueState>(); }

// Each entry gets its own id, by which Settle later finds it in flight, so two equal bodies are
// not mixed up.
Entry MakeEntry(std::string body) {
    Entry e;
    e.id = State().NewId();
    e.body = std::move(body);
    return e;
}

// Drops from the front, so the oldest go first. Bodies in flight are not counted.
void Cap(std::deque<Entry>& queue) {
    while (static_cast<int>(queue.size()) > QVBrokenNetworkLog::SaveMaxNum) queue.pop_front();
}

} // namespace

bool& QVBrokenNetworkLog::IsInit() { return State().IsInit; }
bool& QVBrokenNetworkLog::NeedToSave() { return State().NeedToSave; }
float& QVBrokenNetworkLog::UpdateTime() { return State().UpdateTime; }
QVBrokenNetworkLog::ResendCallback& QVBrokenNetworkLog::Resend() { return State().Resend; }
std::size_t QVBrokenNetworkLog::InFlightCount() { return State().inFlight.size(); }
double QVBrokenNetworkLog::HoldRemaining() { return State().hold.Remaining(); }

std::vector<std::string> QVBrokenNetworkLog::Queued() {
    std::vector<std::string> out;
    for (const Entry& e : State().queue) out.push_back(e.body);
    return out;
}

// The first non-blank character picks the form: '[' means JSON, anything else the older joined
// text. "a+++b+++" gives a and b, since the empty piece after the last separator is skipped.
std::vector<std::string> QVBrokenNetworkLog::ParseStored(const std::string& text) {
    std::vector<std::string> bodies;
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '[') {
        // With exceptions turned off, malformed text yields a discarded value that is not an
        // array, so it ends in the warning below.
        engine::Json parsed = engine::Json::parse(text, nullptr, false);
        if (parsed.is_array()) {
            for (const engine::Json& item : parsed)
                if (item.is_string() && !item.get_ref<const std::string&>().empty())
                    bodies.push_back(item.get<std::string>());
        } else {
            engine::Log::Warning("QVBrokenNetworkLog: the stored queue is not a JSON array; it is dropped");
        }
    } else {
        const std::string sep = LEGACY_SEPARATOR;
        std::size_t start = 0;
        // The start may equal the text's length after a trailing separator; substr allows that and
        // returns an empty piece.
        while (start <= text.size()) {
            const std::size_t at = text.find(sep, start);
            const std::string piece = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
            if (!piece.empty()) bodies.push_back(piece);
            if (at == std::string::npos) break;
            start = at + sep.size();
        }
    }
    if (static_cast<int>(bodies.size()) > SaveMaxNum) bodies.erase(bodies.begin(), bodies.end() - SaveMaxNum);
    return bodies;
}

std::string QVBrokenNetworkLog::ToStored(const std::vector<std::string>& bodies) {
    // The replace handler swaps invalid UTF-8 for the replacement character; the default one would
    // throw and the save would fail.
    return engine::Json(bodies).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

void QVBrokenNetworkLog::Init(engine::Transform* parent, ResendCallback resend) {
    QueueState& s = State();
    if (s.IsInit) return;
    s.IsInit = true;
    s.Resend = std::move(resend);
    engine::SceneObject* host = engine::SceneObject::Create("QVBrokenNetworkLog");
    if (parent) host->SetParent(parent->gameObject(), false);
    host->AddComponent<QVBrokenNetworkLog>();

    // Stored bodies are older than those queued before Init, so they go in front. The cap comes
    // after the merge and may therefore drop stored ones first.
    std::deque<Entry> stored;
    for (std::string& body : ParseStored(engine::PlayerPrefs::GetString(QVKeyName))) stored.push_back(MakeEntry(std::move(body)));
    stored.insert(stored.end(), s.queue.begin(), s.queue.end());
    s.queue = std::move(stored);
    Cap(s.queue);
}

void QVBrokenNetworkLog::AddNewLog(const std::string& body) {
    QueueState& s = State();
    s.queue.push_back(MakeEntry(body));
    Cap(s.queue);
    s.NeedToSave = true;
}

void QVBrokenNetworkLog::AddFailedPost(const std::string& body, long responseCode) {
    // A body answered with 400 is neither queued nor does it hold back the others.
    if (responseCode == 400) return;
    // Round 0 marks a first post, which belongs to no resend round.
    State().hold.Fail(0);
    AddNewLog(body);
}

// Delivered and Dropped both let the body go, but only Delivered eases the hold. A failed body
// joins the back of the queue, behind those added meanwhile.
void QVBrokenNetworkLog::Settle(const Entry& entry, Outcome outcome) {
    QueueState& s = State();
    if (!s.TakeInFlight(entry.id)) return; // the queue was ended meanwhile
    // Set for every outcome, because the stored text includes bodies in flight and taking one out
    // changes it.
    s.NeedToSave = true;
    if (outcome == Outcome::Delivered) s.hold.Delivered();
    if (outcome != Outcome::Failed) return;
    // Bodies of one round share its number, which lets the hold grow once per failed round and not
    // once per failed body.
    s.hold.Fail(entry.round);
    Entry again = entry;
    again.round = 0;
    s.queue.push_back(std::move(again));
    Cap(s.queue);
}

void QVBrokenNetworkLog::Save() {
    QueueState& s = State();
    s.NeedToSave = false;
    // Bodies on their way were taken from the front: they keep their place in the stored order.
    std::vector<std::string> bodies;
    for (const Entry& e : s.inFlight) bodies.push_back(e.body);
    for (const Entry& e : s.queue) bodies.push_back(e.body);
    engine::PlayerPrefs::SetString(QVKeyName, ToStored(bodies));
    engine::PlayerPrefs::Save();
}

void QVBrokenNetworkLog::Update() {
    QueueState& s = State();
    if (!s.queue.empty() && s.MayResend()) {
        // Handing out moves bodies from the queue to those in flight; the save follows at once and
        // does not wait for the timer.
        s.HandOut(s.queue, SendNumPer);
        Save();
        return;
    }
    if (s.SaveDue(SaveTimeGap)) Save();
}

void QVBrokenNetworkLog::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void QVBrokenNetworkLog::OnDestroy() {
    // The base knows nothing of the queue, so its clearing is passed in along with the save.
    State().End(Save, [] { State().queue.clear(); });
}

} // namespace TAVRO

#pragma once
// Tracker two's queue of bodies that could not be posted: built while the network was unreachable, or posted
// and failed with anything but status 400. Each frame while the network is reachable, up to five bodies are
// handed to the resend callback; a changed queue is saved at most once a second, and on pause and
// destruction.
//
// A body handed out stays in the persisted form until its post is settled (Settle), so a kill while posts
// are on their way loses none. A failed post holds further resends for 1 s, doubling with each failed round
// up to 60 s; a delivered one brings the hold back to 1 s.
//
// Persisted form under "QVJsonName": a JSON array of the bodies in order. An older value of bodies each
// followed by "+++" still loads. At most 2000 bodies are kept, the oldest dropped, when adding and loading.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace TAVRO {

class QVBrokenNetworkLog : public engine::Component {
public:
    struct Entry {
        std::uint64_t id = 0;
        std::string body;
        std::uint64_t round = 0; // the resend round it was handed out in; 0 while queued
    };
    enum class Outcome { Delivered, Dropped, Failed };
    using ResendCallback = std::function<void(const Entry&)>;

    static constexpr float SaveTimeGap = 1.0f;
    static constexpr const char* QVKeyName = "QVJsonName";
    static constexpr int SaveMaxNum = 2000;
    static constexpr int SendNumPer = 5;
    static constexpr const char* LEGACY_SEPARATOR = "+++";

    static bool& IsInit();
    static bool& NeedToSave();
    static float& UpdateTime();
    static ResendCallback& Resend();

    // Only the first call of a run acts: keeps the callback, makes the queue's object under the parent and
    // loads the stored bodies in front of any queued meanwhile.
    static void Init(engine::Transform* parent, ResendCallback resend);
    // Appends a body (the oldest dropped at SaveMaxNum) and marks the queue changed.
    static void AddNewLog(const std::string& body);
    // A first post that failed: queued unless dropped (status 400), and resends are held.
    static void AddFailedPost(const std::string& body, long responseCode);
    // The outcome of a body handed to the resend callback.
    static void Settle(const Entry& entry, Outcome outcome);
    static void Save();

    // Queued bodies, oldest first (those on their way not included).
    static std::vector<std::string> Queued();
    static std::size_t InFlightCount();
    static double HoldRemaining();

    // The stored text as bodies: a JSON array of strings, or the older "+++"-joined form; the newest SaveMaxNum.
    static std::vector<std::string> ParseStored(const std::string& text);
    static std::string ToStored(const std::vector<std::string>& bodies);

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
};

} // namespace TAVRO

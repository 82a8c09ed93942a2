#pragma once
// Tracker one's poster: one routine per post on the persistent object "_KXStatNetWork", a JSON body signed
// with the tracker's key, a time-out from the analytics settings, and no retry of its own: any error, a
// time-out among them, runs the failure callback.
#include <functional>
#include <string>

#include "engine/net/HttpHeaders.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace TAVROSTAT {

class KXStatNetWork : public engine::Component {
public:
    using Callback = std::function<void()>;

    // The poster of the run, made when there is none.
    static KXStatNetWork* Instance();
    // Puts the poster's object under the given parent.
    void Init(engine::Transform* parent);

    void DoPost(const std::string& url, const std::string& appKey, const std::string& json, Callback onFailed,
                Callback onSucceeded = nullptr);
    // "Content-Type" "application/json", and "sign" when the key is not empty.
    static engine::HttpHeaders ToHeader(const std::string& json, const std::string& appKey);

    void Start() override;

private:
    engine::Routine Post(std::string url, engine::HttpHeaders headers, std::string json, Callback onFailed,
                         Callback onSucceeded);
};

} // namespace TAVROSTAT

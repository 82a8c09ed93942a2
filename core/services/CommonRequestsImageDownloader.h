#pragma once
// Downloads queued picture addresses in order, at most MAX_REQUEST at a time and at most one new start per
// frame. Results go to each task's callback and to OnDone; failures only to OnError.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/ComponentSingleton.h"
#include "engine/assets/Texture2D.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Event.h"

class ImageDownloader : public ComponentSingleton<ImageDownloader> {
public:
    using Callback = std::function<void(std::shared_ptr<engine::Texture2D>)>;

    struct TaskInfo {
        std::string url;
        Callback callback; // may be none
    };

    static constexpr int MAX_REQUEST = 10;

    engine::Event<std::shared_ptr<engine::WebRequest>, std::string> OnError;
    engine::Event<std::shared_ptr<engine::WebRequest>, std::shared_ptr<engine::Texture2D>> OnDone;
    std::deque<TaskInfo> mQueue;
    int mCurrentCount = 0; // downloads in flight

    void GetOne(const std::string& url, Callback callback);
    void Enqueue(const std::string& url, Callback callback);
    // One task per address, in order, with the callback at the same position (none past the callbacks' end).
    void GetAll(const std::vector<std::string>& urls, const std::vector<Callback>& callbacks);

    void Update() override;

private:
    engine::Routine Fetch();
};

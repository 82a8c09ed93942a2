/*
 * Works through a first-in, first-out queue of picture downloads with a limited number of
 * concurrent routines. Callers append tasks, Update starts a Fetch while a slot is free, and Fetch
 * reports the result. mCurrentCount ties them together: raised before Fetch suspends, lowered at
 * its end.
 */
#include "core/services/CommonRequestsImageDownloader.h"

#include <exception>

#include "core/services/CommonRequests.h"
#include "engine/runtime/Log.h"

void ImageDownloader::GetOne(const std::string& url, Callback callback) { Enqueue(url, std::move(callback)); }

void ImageDownloader::Enqueue(const std::string& url, Callback callback) {
    mQueue.push_back(TaskInfo{url, std::move(callback)});
}

void ImageDownloader::GetAll(const std::vector<std::string>& urls, const std::vector<Callback>& callbacks) {
    for (std::size_t i = 0; i < urls.size(); ++i) Enqueue(urls[i], i < callbacks.size() ? callbacks[i] : Callback());
}

void ImageDownloader::Update() {
    // With an empty queue the routine ends without taking a slot.
    if (mCurrentCount < MAX_REQUEST) StartRoutine(Fetch());
}

engine::Routine ImageDownloader::Fetch() {
    if (mQueue.empty()) co_return;
    TaskInfo task = std::move(mQueue.front());
    mQueue.pop_front();
    engine::Log::Info("Start: " + task.url);
    CommonRequests::InstallTextureDecoder();
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::GetTexture(task.url);
    ++mCurrentCount;
    request->SendWebRequest();
    co_await request;
    // Catches errors from the callback and the event listeners so that the count below still
    // drops; otherwise each would cost a slot.
    try {
        if (CommonRequests::Failed(*request)) {
            engine::Log::Info(request->error);
            OnError.Invoke(request, request->error);
        } else {
            auto picture = std::dynamic_pointer_cast<engine::Texture2D>(request->Texture());
            if (task.callback) task.callback(picture);
            OnDone.Invoke(request, picture);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(CommonRequests::ErrorText(e));
    }
    --mCurrentCount;
}

/*
 * Keeps the partner game list and the one remembered manager that the promotion views share. Awake
 * registers the manager and starts Fetch, which waits, downloads and passes a good answer to
 * TakeAnswer; the list window calls TakeAnswer with its own download too. Separately, Update
 * counts down a delayed callback set by RequestRefreshDataList, which does not download anything
 * itself.
 */
#include "shell/promotion/PromotionItemManager.h"

#include "core/services/JSONException.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace {

struct ManagerSlot {
    engine::Ref<PromotionItemManager> instance;
};

ManagerSlot& Slot() { return engine::Runtime::Get().Service<ManagerSlot>(); }

} // namespace

PromotionItemManager* PromotionItemManager::Get() {
    // An empty slot is searched for again on each call, so a manager that appears later is still
    // found.
    if (!Slot().instance)
        Slot().instance = engine::Ref<PromotionItemManager>(engine::SceneObject::FindObjectOfType<PromotionItemManager>());
    return Slot().instance.Get();
}

std::shared_ptr<PromotionGameData> PromotionItemManager::GetItemDataByIndex(int index) const {
    if (index < 0 || index >= TotalItemCount()) return nullptr;
    return mItemDataList[static_cast<std::size_t>(index)];
}

void PromotionItemManager::AddData(std::shared_ptr<PromotionGameData> data) { mItemDataList.push_back(std::move(data)); }

// This goes through Fetch as well, so the request leaves only after the full 5 s delay.
void PromotionItemManager::Init() { StartRoutine(Fetch()); }

// One action can be pending: a second call within the second replaces the first action and
// restarts the countdown.
void PromotionItemManager::RequestRefreshDataList(std::function<void()> action) {
    mOnRefreshFinished = std::move(action);
    mDataLoadLeftTime = REFRESH_DELAY_SECONDS;
    mIsWaittingRefreshData = true;
}

void PromotionItemManager::Awake() {
    Slot().instance = engine::Ref<PromotionItemManager>(this);
    StartRoutine(Fetch());
}

void PromotionItemManager::Update() {
    if (!mIsWaittingRefreshData) return;
    // With frames of 0.4 s the time left goes 1.0, 0.6, 0.2, -0.2, so the action runs on the third
    // frame.
    mDataLoadLeftTime -= engine::Time::deltaTime();
    if (mDataLoadLeftTime > 0) return;
    mIsWaittingRefreshData = false;
    if (mOnRefreshFinished) mOnRefreshFinished();
}

void PromotionItemManager::OnDestroy() {
    if (Slot().instance.Get() == this) Slot().instance = {};
}

PromotionItemManager::Answer PromotionItemManager::AnswerOf(const engine::WebRequest& request) {
    // Tested before the code, because a 404 would otherwise count as OtherCode; a 204 does end
    // there, as only 200 is Ok.
    if (request.result == engine::WebRequestResult::ProtocolError) return Answer::HttpError;
    return request.responseCode == 200 ? Answer::Ok : Answer::OtherCode;
}

int PromotionItemManager::TakeAnswer(const std::string& text) {
    try {
        // The assignment happens only after the whole text has parsed, so a throw leaves the old
        // list in place. Views that hold a game from the old list keep it alive through their
        // shared pointer.
        mItemDataList = PromotionGameData::ParseList(text);
        return TotalItemCount();
    } catch (const JSONException& e) {
        engine::Log::Exception(std::string("JSONException: ") + e.what());
        return -1;
    }
}

engine::Routine PromotionItemManager::Fetch() {
    co_await engine::WaitForSeconds{FETCH_DELAY_SECONDS};
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    request->SendWebRequest();
    {
        std::shared_ptr<engine::WebRequest> sent = request;
        co_await std::move(sent);
    }
    switch (AnswerOf(*request)) {
    case Answer::HttpError: engine::Log::Info(SERVER_ERROR + std::to_string(request->responseCode)); break;
    case Answer::Ok:
        // The answer goes to the manager that Get finds after the wait, which need not be the one
        // that sent the request.
        if (PromotionItemManager* manager = Get()) manager->TakeAnswer(request->downloadHandler.Text());
        break;
    case Answer::OtherCode: engine::Log::Info(NOT_CONNECTED + std::to_string(request->responseCode)); break;
    }
}

void PromotionItemManager::RegisterType() {
    engine::ComponentRegistry::Register<PromotionItemManager>("PromotionItemManager");
}

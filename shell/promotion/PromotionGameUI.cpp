/*
 * Runs the partner list window from creation to close. Create instantiates the template and adds
 * this component; Awake registers it in a runtime-wide slot and resolves its children, and Start
 * launches Fill and the close button's delay. Fill downloads the list, hands the text to the
 * manager and builds the rows. OnClickClose then uses the manager's two counters to choose between
 * hiding the window and destroying it.
 */
#include "shell/promotion/PromotionGameUI.h"

#include "engine/net/WebRequest.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "packages/layout/Common.h"
#include "shell/promotion/PromotionItemManager.h"
#include "shell/promotion/WindowParts.h"

namespace {

struct WindowSlot {
    engine::Ref<PromotionGameUI> Instance;
};

WindowSlot& Slot() { return engine::Runtime::Get().Service<WindowSlot>(); }

} // namespace

PromotionGameUI* PromotionGameUI::Instance() { return Slot().Instance.Get(); }

PromotionGameUI* PromotionGameUI::Create() {
    engine::SceneObject* window = Common::InstantiateDump(TEMPLATE, engine::SceneObject::Find(UI_ROOT));
    if (!window) {
        engine::Log::Error(std::string("The partner list template is missing: ") + TEMPLATE);
        return nullptr;
    }
    // The component goes on after the template's tree exists, because Awake looks up its children
    // by path.
    return window->AddComponent<PromotionGameUI>();
}

void PromotionGameUI::Open() {
    PromotionGameUI* window = Instance();
    if (!window) return;
    window->gameObject()->SetActive(true);
    // Start covers only the first showing, so a window shown again has to start the close delay
    // here.
    window->DelayShowClose();
}

void PromotionGameUI::Awake() {
    Slot().Instance = engine::Ref<PromotionGameUI>(this);
    engine::Transform* root = transform();
    _templateListItem = WindowParts::At<PromotionGameItem>(root, "Scroll View/Viewport/Content/ItemPrefab");
    _listRoot = engine::Ref<engine::Transform>(root->Find("Scroll View/Viewport/Content"));
    _btnClose = WindowParts::At<engine::Button>(root, "BtnClose");
    if (engine::Button* close = _btnClose.Get()) {
        engine::Ref<PromotionGameUI> self(this);
        m_closeHandler = close->onClick.Add([self] {
            if (PromotionGameUI* w = self.Get()) w->OnClickClose();
        });
    }
}

void PromotionGameUI::Start() {
    StartRoutine(Fill());
    DelayShowClose();
}

void PromotionGameUI::DelayShowClose() { WindowParts::ShowCloseLater(*this, _btnClose.Get(), CLOSE_DELAY_SECONDS); }

engine::Routine PromotionGameUI::Fill() {
    PromotionItemManager* manager = PromotionItemManager::Get();
    // The condition groups as (url.empty() && manager), so the window's own address wins when set
    // and is also the fallback when there is no manager.
    const std::string address = url.empty() && manager ? manager->url : url;
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(address);
    request->SendWebRequest();
    {
        // The await consumes the pointer it is given; this second one is moved in so that request
        // can still be read afterwards.
        std::shared_ptr<engine::WebRequest> sent = request;
        co_await std::move(sent);
    }
    PromotionItemManager::Answer answer = PromotionItemManager::AnswerOf(*request);
    if (answer == PromotionItemManager::Answer::HttpError) co_return;
    if (answer == PromotionItemManager::Answer::OtherCode) {
        engine::Log::Info(PromotionItemManager::NOT_CONNECTED + std::to_string(request->responseCode));
        co_return;
    }
    const std::string& text = request->downloadHandler.Text();
    engine::Log::Info(text);
    // Looked up again because the manager found before the download may have been destroyed while
    // waiting.
    manager = PromotionItemManager::Get();
    if (!manager) co_return;
    const int games = manager->TakeAnswer(text);
    // A negative count means the text did not parse; the rows and both counters stay as they were.
    if (games < 0) co_return;
    manager->TotalDataCount = games;
    // Reset before the rows exist, since each row's icon adds to this count and a leftover value
    // would spoil the comparison in OnClickClose.
    manager->DownloadIconCount = 0;
    PromotionGameItem::BuildRows(_templateListItem.Get(), _listRoot.Get(), games);
}

// With 12 games and 11 icons shown the counts differ, so the window is destroyed and the next one
// downloads the list afresh.
void PromotionGameUI::OnClickClose() {
    PromotionItemManager* manager = PromotionItemManager::Get();
    // Every row has its icon: keep the window for Open; otherwise a new one fills again.
    if (manager && manager->DownloadIconCount == manager->TotalDataCount) gameObject()->SetActive(false);
    else engine::Object::Destroy(gameObject());
}

void PromotionGameUI::OnDestroy() {
    // A newer window may already have taken the slot, so only the registered one clears it.
    if (Slot().Instance.Get() == this) Slot().Instance = {};
}

void PromotionGameUI::RegisterType() { engine::ComponentRegistry::Register<PromotionGameUI>("PromotionGameUI"); }

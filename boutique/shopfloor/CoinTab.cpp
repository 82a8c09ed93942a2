/*
 * Keeps a label in step with the coin total in GameDataManager and makes coin objects on request.
 * Awake subscribes to the model and OnDestroy unsubscribes under the same owner; the model is held
 * weakly, so later steps lock it first and skip their work without it. CreateCoin sends the
 * requests, PlaceCoin turns a loaded template into a bobbing coin, and the caller gets the list
 * after the last answer. The coins also go into CoinList, which Update walks to hide or show them.
 */
#include "boutique/shopfloor/CoinTab.h"
#include "engine/lua/ClassBuilder.h"

#include "boutique/decoration/LoadFailure.h"
#include "boutique/model/GameDataManager.h"
#include "boutique/shopfloor/Coin.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Template.h"
#include "engine/tween/Tweens.h"
#include "packages/loading/ResourcesManager.h"

namespace {
// Identity of the counter's two model handlers (with the counter as owner).
const char PRE_KEY = 0;
// Only the addresses matter: distinct objects have distinct addresses, so the two handlers keep
// separate keys although both values are 0.
const char AFTER_KEY = 0;

// What one CreateCoin call gathers while its requests settle, in whatever order they do.
struct PendingCoins {
    int unsettled = 0;
    CoinTab::CoinRefs created;
    CoinTab::CreatedCallback onCreated;
};
} // namespace

void CoinTab::Awake() {
    std::shared_ptr<GameDataManager> model = GameDataManager::SharedInstance();
    m_model = model;
    engine::Ref<CoinTab> self(this);
    model->OnPreCoinValueChange.Add([](int) {}, engine::HandlerKey{this, &PRE_KEY});
    model->OnAfterCoinValueChange.Add(
        [self](int) {
            if (CoinTab* tab = self.Get()) tab->ShowTotal();
        },
        engine::HandlerKey{this, &AFTER_KEY});
    ShowTotal();
}

void CoinTab::OnDestroy() {
    if (std::shared_ptr<GameDataManager> model = m_model.lock()) {
        model->OnPreCoinValueChange.RemoveOwner(this);
        model->OnAfterCoinValueChange.RemoveOwner(this);
    }
}

void CoinTab::ShowTotal() {
    std::shared_ptr<GameDataManager> model = m_model.lock();
    if (engine::Text* label = CoinValueTxt.Get(); label && model) label->SetText(std::to_string(model->Coin()));
}

void CoinTab::Update() {
    std::shared_ptr<GameDataManager> model = m_model.lock();
    if (!model) return;
    for (const engine::Ref<Coin>& ref : CoinList) {
        Coin* coin = ref.Get();
        // A coin in flight is left alone, so entering decorate mode does not hide it midway.
        if (coin && !coin->IsFlyTweenerPlaying) coin->gameObject()->SetActive(!model->IsDecorating);
    }
}

void CoinTab::CreateCoin(engine::Transform* parent, int number, engine::Rect area, CreatedCallback onCreated) {
    if (number <= 0) return;
    auto pending = std::make_shared<PendingCoins>();
    pending->unsettled = number;
    pending->onCreated = std::move(onCreated);
    engine::Ref<CoinTab> self(this);
    engine::Ref<engine::Transform> at(parent);
    const auto settle = [self, pending] {
        // The decrement comes first so that an answer counts even when the tab is gone. With
        // number 3 the calls leave 2, 1 and 0, and only the third reaches the callback.
        if (--pending->unsettled > 0 || !self) return;
        if (pending->onCreated) pending->onCreated(pending->created);
    };
    const std::string path = CoinPrefabPath;
    for (int i = 0; i < number; ++i) {
        ResourcesManager::LoadByRelativePathPromise(std::string(engine::Template::KIND), path, nullptr)
            .Done(
                [self, at, area, pending, settle](const std::shared_ptr<engine::Object>& loaded) {
                    CoinTab* tab = self.Get();
                    engine::Transform* parentNow = at.Get();
                    // A load may finish after the tab or the parent is gone, so both are looked up
                    // anew; without either no coin is made, yet the request still settles.
                    if (tab && parentNow)
                        if (Coin* coin = tab->PlaceCoin(loaded, parentNow, area)) pending->created.emplace_back(coin);
                    settle();
                },
                [path, settle](const engine::PromiseError& e) {
                    LogLoadFailure(path, e.message());
                    settle();
                });
    }
}

Coin* CoinTab::PlaceCoin(const std::shared_ptr<engine::Object>& loaded, engine::Transform* parent, const engine::Rect& area) {
    auto original = std::dynamic_pointer_cast<engine::Template>(loaded);
    if (!original) {
        LogLoadFailure(CoinPrefabPath, "not an object template");
        return nullptr;
    }
    engine::SceneObject* copy = engine::Instantiate(*original, parent->gameObject(), false);
    copy->transform()->SetLocalPosition(engine::Vector3(engine::Random::Range(area.xMin(), area.xMax()),
                                                        engine::Random::Range(area.yMin(), area.yMax()), 0));
    Coin* coin = copy->GetComponent<Coin>();
    if (!coin) {
        LogLoadFailure(CoinPrefabPath, "the template has no Coin");
        // The copy is already in the scene here, so it is destroyed rather than left behind
        // without a Coin.
        engine::Object::Destroy(copy);
        return nullptr;
    }
    coin->IsBreathTweenerPlaying = true;
    coin->CoinTab = engine::Ref<CoinTab>(this);
    coin->BreathTweener = engine::Tweens::DoLocalMoveY(copy->transform(), BREATH_HEIGHT, BREATH_SECONDS)
                              ->SetRelative()
                              ->SetLoops(-1, engine::LoopType::Yoyo);
    // A random start keeps the coins from bobbing in unison. Up and back takes 2 x 0.5 = 1 s, so a
    // range of 0 to 1 covers one whole cycle.
    coin->BreathTweener->Goto(engine::Random::Range(0.0f, BREATH_MAX_PHASE), true);
    CoinList.emplace_back(coin);
    return coin;
}

void CoinTab::Bind(engine::lua::ClassBuilder<CoinTab>& c) {
    c.Base<engine::Component>();
    c.Constructor([] { return engine::SceneObject::Create("CoinTab")->AddComponent<CoinTab>(); });
    c.Method("CreateCoin", &CoinTab::CreateCoin);
    c.Field("CoinPrefabPath", &CoinTab::CoinPrefabPath);
    c.Field("CoinValueTxt", &CoinTab::CoinValueTxt);
    c.Field("CoinList", &CoinTab::CoinList);
}

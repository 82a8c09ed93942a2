/*
 * Takes a coin from lying on the floor to being counted. CollectCoin is the way in and Credit the
 * single end: it is reached directly or when the flight tween completes, and it destroys the coin,
 * so nothing may use the coin afterwards.
 */
#include "boutique/shopfloor/Coin.h"
#include "engine/lua/ClassBuilder.h"

#include <algorithm>

#include "boutique/model/GameDataManager.h"
#include "boutique/scene/P001Scene.h"
#include "boutique/shopfloor/CoinTab.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"

void Coin::Awake() { SetUp(); }

void Coin::SetUp() {
    // If the scene object is not found, p001Scene stays as it was, and CollectCoin skips the
    // change of parent when it is empty.
    if (engine::SceneObject* base = engine::SceneObject::Find(P001Scene::SCENE_OBJECT_NAME))
        p001Scene = base->GetComponent<::P001Scene>();
}

void Coin::CollectCoin(bool withAnime) {
    if (m_collecting) return;
    m_collecting = true;
    if (!withAnime) {
        Credit();
        return;
    }
    // Paused so that the bobbing does not work against the flight; Credit kills it for good.
    if (IsBreathTweenerPlaying && BreathTweener) BreathTweener->Pause();
    if (::P001Scene* scene = p001Scene.Get(); scene && scene->FollowScrollViewObjects)
        transform()->SetParent(scene->FollowScrollViewObjects.Get(), true);
    if (engine::SpriteRenderer* picture = SpriteRenderer.Get()) {
        picture->SetSortingLayerName(FLY_SORTING_LAYER);
        picture->sortingOrder = 1;
    }
    IsFlyTweenerPlaying = true;
    if (GameDataManager* model = GameDataManager::Instance(); model->CallLuaPlaySoundEffect)
        model->CallLuaPlaySoundEffect(FLY_SOUND);
    // Without a counter the coin flies to where it already is, so the tween still completes and
    // the coin is still credited.
    const engine::Vector3 to = CoinTab ? CoinTab->transform()->position() : transform()->position();
    engine::Ref<Coin> self(this);
    FlyTweener = engine::Tweens::DoMove(transform(), to, FlyDuration)->OnComplete([self] {
        if (Coin* coin = self.Get()) coin->Credit();
    });
}

void Coin::Credit() {
    GameDataManager* model = GameDataManager::Instance();
    model->SetCoin(model->Coin() + 1);
    IsFlyTweenerPlaying = false;
    // Removes this coin from the counter's list before it is destroyed. Code that walks that list
    // and collects without flight must therefore walk a copy.
    if (::CoinTab* tab = CoinTab.Get())
        std::erase_if(tab->CoinList, [this](const engine::Ref<Coin>& c) { return c.Get() == this; });
    if (BreathTweener) BreathTweener->Kill();
    engine::Object::Destroy(gameObject());
}

void Coin::Bind(engine::lua::ClassBuilder<Coin>& c) {
    c.Base<engine::Component>();
    c.Constructor([] { return engine::SceneObject::Create("Coin")->AddComponent<Coin>(); });
    c.Method("Awake", &Coin::SetUp);
    c.Method("CollectCoin", &Coin::CollectCoin);
    c.Field("SpriteRenderer", &Coin::SpriteRenderer);
    c.Field("FlyDuration", &Coin::FlyDuration);
    c.Field("StandardScalePosY", &Coin::StandardScalePosY);
    c.Field("PerPosYScaleChange", &Coin::PerPosYScaleChange);
    c.Field("CoinTab", &Coin::CoinTab);
    c.Field("BreathTweener", &Coin::BreathTweener);
    c.Field("IsBreathTweenerPlaying", &Coin::IsBreathTweenerPlaying);
    c.Field("FlyTweener", &Coin::FlyTweener);
    c.Field("IsFlyTweenerPlaying", &Coin::IsFlyTweenerPlaying);
}

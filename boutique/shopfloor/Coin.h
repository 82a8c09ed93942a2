#pragma once
// One coin earned by a sale: it lies at its mannequin, bobbing, until it is collected; then it either flies to
// the coin counter and adds one to the saved total on arrival, or (collected without flight) adds it at once.
// Either way it is credited once and then destroyed.
#include "engine/lua/BindFwd.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

class CoinTab;
class P001Scene;

class Coin : public engine::Component {
public:
    static constexpr const char* FLY_SOUND = "Common:getheart";
    static constexpr const char* FLY_SORTING_LAYER = "AnchorUI";

    engine::Ref<engine::SpriteRenderer> SpriteRenderer;
    float FlyDuration = 0.1f;
    float StandardScalePosY = 0;
    float PerPosYScaleChange = 0;
    engine::Ref<::CoinTab> CoinTab;
    engine::TweenPtr BreathTweener;
    bool IsBreathTweenerPlaying = false;
    engine::TweenPtr FlyTweener;
    bool IsFlyTweenerPlaying = false;

    void Awake() override;
    // The wake-up set-up, also run by scripts.
    void SetUp();
    // A coin already on its way (or credited) ignores further calls, so it is credited once.
    void CollectCoin(bool withAnime);

    template <class V>
    void VisitFields(V& v) {
        v("SpriteRenderer", SpriteRenderer);
        v("FlyDuration", FlyDuration);
        v("StandardScalePosY", StandardScalePosY);
        v("PerPosYScaleChange", PerPosYScaleChange);
    }

    static void Bind(engine::lua::ClassBuilder<Coin>& c);

private:
    // +1 to the total, off the counter's list, the bobbing stopped, the object destroyed.
    void Credit();

    engine::Ref<::P001Scene> p001Scene;
    bool m_collecting = false;
};

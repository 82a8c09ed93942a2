#pragma once
// The claim-coins panel: offers coins for watching a reward video. It shows the coin picture, the headline,
// "+" and the amount, a pulsing get button that follows the video's readiness every frame and starts the
// video, and after 2 s a declining text that closes the panel. It grants nothing itself: OnVideoPlayed
// tells the caller whether the video's reward was unlocked.
#include <memory>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/panels/BasePanel.h"

class ClaimCoinScript : public BasePanel {
public:
    // The panel's reward-video key.
    static constexpr const char* mClaimCoin = "claimCoinKey";
    static constexpr float DECLINE_DELAY_SECONDS = 2.0f;
    static constexpr float DECLINE_GROW_SECONDS = 0.3f;
    static constexpr float PULSE_SCALE = 1.2f;
    static constexpr float PULSE_SECONDS = 0.3f;

    engine::Ref<engine::Image> getBtn;
    engine::Ref<engine::Text> btnText;
    engine::Ref<engine::Text> btnText1;
    engine::Ref<engine::Text> btnText2;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> closeTextBtn;
    engine::Ref<engine::RawImage> videoIcon;
    engine::Ref<engine::RawImage> coinIcon;
    // 1 when the panel's video unlocked its reward, else 0; raised on every reward video that closes.
    engine::Event<int> OnVideoPlayed;
    engine::Event<> OnStartPlayGetFreeRewardVideo;
    engine::TweenPtr getBtnAnim;

    void Show(std::shared_ptr<engine::Texture> coinTex, std::function<void(int)> onVideoPlayedCallback, int count,
              engine::Transform* tran);

    // The get button's tap: nothing while no video is ready.
    void OnGetBtnClicked();
    // A reward video closed (any key).
    void OnRewardVideoClosed(const std::string& key);

    void Update() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        BasePanel::VisitFields(v);
        v("getBtn", getBtn);
        v("btnText", btnText);
        v("btnText1", btnText1);
        v("btnText2", btnText2);
        v("countText", countText);
        v("coinText", coinText);
        v("closeTextBtn", closeTextBtn);
        v("videoIcon", videoIcon);
        v("coinIcon", coinIcon);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<ClaimCoinScript>& c);

protected:
    engine::Routine StartUp() override;
    void OnOpenReady() override;

private:
    void RefreshGetButton(bool ready);

    int m_videoCloseHandler = 0;
};

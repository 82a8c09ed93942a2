#pragma once
// The screen of an own picture interstitial: a full-screen picture of a promoted app that slides up from
// below, with a close button and an install button. A tap on the picture or the install button reports a
// click and opens the store link; every way out announces the interstitial's stop, slides the screen down
// and destroys it (once: a second close while it slides out does nothing).
#include <functional>
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "shell/promotion/DisplayModels.h"
#include "shell/widgets/WebImage.h"

namespace MoreGame {

class InterstitialPicPanel : public engine::Component {
public:
    static constexpr float SLIDE_SECONDS = 0.2f;
    static constexpr float HIDDEN_Y = -1000.0f;
    static constexpr const char* TWEEN_ID = "common_move";

    engine::Ref<engine::Graphic> close;
    engine::Ref<engine::Graphic> download;
    engine::Ref<WebImage> image;
    engine::Ref<engine::RawImage> button_en;
    engine::Ref<engine::RawImage> button_zh;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::RectTransform> mask;
    // Not used.
    std::function<std::shared_ptr<DisplayInterstitialModel>()> getInterstitial;
    std::function<void()> onClickPlay;
    std::function<void()> onClickClose;

    // Fills and opens the screen; queues the "show" report.
    void SetData(std::shared_ptr<DisplayInterstitialModel> model);
    // Starts the closing routine, unless the screen is already closing.
    void Close();
    bool isClosing() const { return m_closing; }

    void Awake() override;

    template <class V>
    void VisitFields(V& v) {
        v("close", close);
        v("download", download);
        v("image", image);
        v("button_en", button_en);
        v("button_zh", button_zh);
        v("container", container);
        v("mask", mask);
    }

    static void RegisterType();

private:
    engine::Routine Closing();
    void Report(const DisplayInterstitialModel& model, const char* actionType) const;

    std::shared_ptr<DisplayInterstitialModel> m_model;
    engine::TweenPtr m_slideIn;
    bool m_closing = false;
};

} // namespace MoreGame

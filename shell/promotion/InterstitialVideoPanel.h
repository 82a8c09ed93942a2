#pragma once
// The root of an own video interstitial: connects the video half and the end card. The end of the video,
// a skip or a playback error announces the interstitial's stop and turns the screen to the end card (once);
// closing the end card announces the stop again and destroys the screen, which frees the launcher.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "shell/promotion/DisplayModels.h"
#include "shell/promotion/FinalPanel.h"
#include "shell/promotion/VideoPlayPanel.h"
#include "shell/widgets/WebImage.h"

namespace MoreGame {

class InterstitialVideoPanel : public engine::Component {
public:
    engine::Ref<VideoPlayPanel> videoPanel;
    engine::Ref<FinalPanel> finalPanel;
    // Not used.
    engine::Ref<WebImage> bgImage;
    std::shared_ptr<DisplayInterstitialModel> model;

    void SetData(std::shared_ptr<DisplayInterstitialModel> model);
    // Opens the store link; the screen stays.
    void OnClickPlay();
    bool isShowingEndCard() const { return m_endCard; }

    void Start() override;

    template <class V>
    void VisitFields(V& v) {
        v("videoPanel", videoPanel);
        v("finalPanel", finalPanel);
        v("bgImage", bgImage);
    }

    static void RegisterType();

private:
    void ShowEndCard();
    void CloseScreen();

    bool m_endCard = false;
    bool m_closed = false;
};

} // namespace MoreGame

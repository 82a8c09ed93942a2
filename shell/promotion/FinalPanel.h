#pragma once
// The end card of an own video interstitial: the promoted app's background picture, icon, name and
// description, a play button and a close button. Play and the background report a click and open the
// store link as often as they are tapped; close hands over to the screen's closing step.
#include <functional>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/promotion/DisplayModels.h"
#include "shell/widgets/WebImage.h"

namespace MoreGame {

class FinalPanel : public engine::Component {
public:
    engine::Ref<WebImage> bgImage;
    engine::Ref<WebImage> gameIcon;
    engine::Ref<engine::Text> gameName;
    engine::Ref<engine::Text> gameDesc;
    engine::Ref<engine::Image> playBtn;
    engine::Ref<engine::Text> playText;
    engine::Ref<engine::Image> closeBtn;
    std::shared_ptr<DisplayInterstitialModel> model;
    std::function<void()> onClickClose;
    std::function<void()> onClickPlay;

    void SetData(std::shared_ptr<DisplayInterstitialModel> model, std::function<void()> onClickClose,
                 std::function<void()> onClickPlay);

    void Start() override;

    template <class V>
    void VisitFields(V& v) {
        v("bgImage", bgImage);
        v("gameIcon", gameIcon);
        v("gameName", gameName);
        v("gameDesc", gameDesc);
        v("playBtn", playBtn);
        v("playText", playText);
        v("closeBtn", closeBtn);
    }

    static void RegisterType();

private:
    bool m_wired = false;
};

} // namespace MoreGame

#pragma once
// The partner game list window: made from the built-in template "UI/Prefab/PromotionGame" under the scene
// object "UiRoot", it fetches the list once when it starts and shows a row per game; its close button shows
// after 2 s and hides the window when every row has its icon (Open shows it again), else destroys it.
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "shell/promotion/PromotionGameItem.h"

namespace engine {
class Transform;
}

class PromotionGameUI : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "UI/Prefab/PromotionGame";
    static constexpr const char* UI_ROOT = "UiRoot";
    static constexpr float CLOSE_DELAY_SECONDS = 2.0f;

    // The partner list address; empty: the manager's.
    std::string url;
    engine::Ref<PromotionGameItem> _templateListItem;
    engine::Ref<engine::Transform> _listRoot;
    engine::Ref<engine::Button> _btnClose;

    // The open window, or none.
    static PromotionGameUI* Instance();
    // A new window, or none when the template is missing.
    static PromotionGameUI* Create();
    // Shows the existing window again; nothing when there is none.
    static void Open();

    void OnClickClose();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void RegisterType();

private:
    void DelayShowClose();
    engine::Routine Fill();
    int m_closeHandler = 0;
};

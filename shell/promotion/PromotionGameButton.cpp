/*
 * Finds the icon, caption and tap button among the object's children, then keeps changing the game
 * they show. Awake's first call and the repeating REFRESH message both end in ShowGame, which
 * stores itemData, blocks taps and starts the icon load; the load's callback allows taps again.
 * OnClick reads that same itemData, so a tap follows the last game chosen.
 */
#include "shell/promotion/PromotionGameButton.h"

#include "core/bridge/ZNUtils.h"
#include "engine/math/Random.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "shell/promotion/PromotionItemManager.h"
#include "shell/promotion/PromotionPicture.h"

void PromotionGameButton::Awake() {
    engine::Transform* picture = transform()->Find("RawImage");
    engine::Transform* name = transform()->Find("Text");
    rawImage = engine::Ref<engine::RawImage>(picture ? picture->gameObject()->GetComponent<engine::RawImage>() : nullptr);
    textGameName = engine::Ref<engine::Text>(name ? name->gameObject()->GetComponent<engine::Text>() : nullptr);
    btnNavigate = engine::Ref<engine::Button>(picture ? picture->gameObject()->GetComponent<engine::Button>() : nullptr);
    if (engine::Button* button = btnNavigate.Get()) {
        engine::Ref<PromotionGameButton> self(this);
        m_tapHandler = button->onClick.Add([self] {
            if (PromotionGameButton* b = self.Get()) b->OnClick();
        });
    }
    // Without a manager at this moment the timer is not started, so one added later does not wake
    // this button.
    if (!PromotionItemManager::Get()) return;
    // The list may still be empty here; index 0 then gives no game and the caption is cleared
    // until a later refresh finds one.
    ShowGame(0);
    InvokeRepeating(REFRESH, FIRST_REFRESH_SECONDS, REFRESH_SECONDS);
}

bool PromotionGameButton::OnMessage(const std::string& method, const std::any& argument) {
    if (method == REFRESH) {
        RefreshPromotionGame();
        return true;
    }
    return Component::OnMessage(method, argument);
}

void PromotionGameButton::RefreshPromotionGame() {
    PromotionItemManager* manager = PromotionItemManager::Get();
    if (!manager) return;
    const int count = manager->TotalItemCount();
    // An empty list passes -1, which GetItemDataByIndex turns into null, so ShowGame takes its
    // empty branch.
    ShowGame(count > 0 ? engine::Random::Range(0, count) : -1);
}

void PromotionGameButton::ShowGame(int index) {
    PromotionItemManager* manager = PromotionItemManager::Get();
    itemData = manager ? manager->GetItemDataByIndex(index) : nullptr;
    // Taps stay off until the new icon is shown; if its load fails, they stay off until a later
    // one succeeds.
    if (engine::Button* button = btnNavigate.Get()) button->SetInteractable(false);
    if (!itemData) {
        if (textGameName) textGameName->SetText("");
        return;
    }
    if (textGameName) textGameName->SetText(itemData->GameName);
    engine::Ref<engine::Button> button = btnNavigate;
    StartRoutine(LoadPromotionPicture(rawImage, itemData->GameIcon, [button] {
        if (button) button->SetInteractable(true);
    }));
}

void PromotionGameButton::OnClick() {
    if (!itemData) return;
    engine::Log::Info(itemData->ToString());
    ZNUtils::NavigateToMiniGame(itemData->GamePackageUrl);
}

void PromotionGameButton::OnDestroy() {
    CancelInvoke(REFRESH);
    if (engine::Button* button = btnNavigate.Get()) button->onClick.RemoveById(m_tapHandler);
}

void PromotionGameButton::RegisterType() {
    engine::ComponentRegistry::Register<PromotionGameButton>("PromotionGameButton");
}

/*
 * Decides whether a bonus is due, then builds the panel from the landscape or portrait template
 * and hands it the caller's pictures, coins, callbacks, camera and layer. All of that is in place
 * before Show returns, ahead of the opening the panel plays on its first frame. A null result
 * means that no panel was left behind and no callback was called.
 */
#include "shell/panels/DailyBonusManager.h"

#include "engine/assets/Resources.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/serial/Template.h"
#include "shell/panels/DailyBonusC.h"
#include "shell/panels/DailyBonusMainScript.h"

namespace TAVRO::MODULE::DailyBonus {

DailyBonusMainScript* DailyBonusManager::Show(std::vector<std::shared_ptr<engine::Texture>> itemIcons,
                                              std::vector<std::shared_ptr<engine::Texture>> boxGiftIcons,
                                              std::optional<std::vector<int>> coins,
                                              const std::string& sortingLayerName,
                                              std::function<void(engine::RectTransform*)> onCharacter,
                                              std::function<void(int, int)> onSaveGiftClaimed, bool isLandscape,
                                              std::function<void()> onPanelClose, engine::Camera* camera) {
    // Absent coins reach the check as a null pointer, while an empty list reaches it as a real,
    // empty vector. The check has to come before the list is moved into the panel below.
    if (!C::IsShouldClaimed(coins ? &*coins : nullptr)) {
        engine::Log::Info(NOT_DUE_LOG);
        return nullptr;
    }
    if (!camera) camera = engine::Camera::main();
    const std::string name = isLandscape ? LANDSCAPE_TEMPLATE : PORTRAIT_TEMPLATE;
    auto original = engine::Resources::Load<engine::Template>(name);
    if (!original) {
        engine::Log::Error("Panel template not found: " + name);
        return nullptr;
    }
    engine::SceneObject* copy = engine::Instantiate(*original);
    auto* panel = copy ? copy->GetComponent<DailyBonusMainScript>() : nullptr;
    // The component is looked up on the copy's root, so a template that holds it on a child counts
    // as broken.
    if (!panel) {
        engine::Log::Error("Panel template " + name + " has no panel component on its root");
        // The copy is already in the scene, so it is destroyed before giving up; otherwise a panel
        // nobody controls would stay there.
        if (copy) engine::Object::Destroy(copy);
        return nullptr;
    }
    panel->isLandscape = isLandscape;
    panel->SetCamera(camera);
    panel->itemIcons = std::move(itemIcons);
    panel->boxGiftIcons = std::move(boxGiftIcons);
    // Empty callbacks are not added, because calling an empty std::function throws.
    if (onPanelClose) panel->OnDailyPanelClose.Add(std::move(onPanelClose));
    if (onSaveGiftClaimed) panel->OnSaveGiftClaimed.Add(std::move(onSaveGiftClaimed));
    panel->SetLayerName(sortingLayerName);
    panel->coinNums = coins ? std::move(*coins) : std::vector<int>{};
    // Runs before the caller has the panel pointer, so the callback must work from the character
    // root alone, which may be null if the template leaves it unset.
    if (onCharacter) onCharacter(panel->charRoot.Get());
    return panel;
}

void DailyBonusManager::Bind(engine::lua::ClassBuilder<DailyBonusManager>& c) {
    c.Static("Show", &DailyBonusManager::Show);
}

} // namespace TAVRO::MODULE::DailyBonus

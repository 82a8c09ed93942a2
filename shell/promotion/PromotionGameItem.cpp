/*
 * Builds the rows of the partner list and runs each one. BuildRows clones the template and calls
 * Init with the row's index; Init wires the tap, copies the game's name and starts the icon load.
 * Icons that arrive are counted on the manager, and PromotionGameUI compares that count with the
 * number of games when it closes.
 */
#include "shell/promotion/PromotionGameItem.h"

#include "core/bridge/ZNUtils.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "engine/ui/Button.h"
#include "shell/promotion/PromotionItemManager.h"
#include "shell/promotion/PromotionPicture.h"

void PromotionGameItem::Init(int index) {
    if (engine::RawImage* image = rawImage.Get())
        if (auto* button = image->gameObject()->GetComponent<engine::Button>()) {
            // Drops the handler of an earlier Init, so that a row filled twice still opens its
            // game once per tap.
            button->onClick.RemoveById(m_tapHandler);
            engine::Ref<PromotionGameItem> self(this);
            m_tapHandler = button->onClick.Add([self] {
                if (PromotionGameItem* row = self.Get()) row->OnClick();
            });
        }
    PromotionItemManager* manager = PromotionItemManager::Get();
    itemData = manager ? manager->GetItemDataByIndex(index) : nullptr;
    if (!itemData) return;
    if (textGameName) textGameName->SetText(itemData->GameName);
    StartRoutine(LoadIcon(itemData->GameIcon));
}

engine::Routine PromotionGameItem::LoadIcon(std::string address) {
    co_await engine::NextFrame{};
    engine::Routine load = LoadPromotionPicture(rawImage, std::move(address), [] {
        // Runs only after the picture is shown, so a failed icon leaves the count short. The
        // manager is looked up again because it may have gone during the download.
        if (PromotionItemManager* manager = PromotionItemManager::Get()) ++manager->DownloadIconCount;
    });
    co_await std::move(load);
}

void PromotionGameItem::OnClick() {
    if (!itemData) return;
    engine::Log::Info(itemData->ToString());
    ZNUtils::NavigateToMiniGame(itemData->GamePackageUrl);
}

void PromotionGameItem::BuildRows(PromotionGameItem* rowTemplate, engine::Transform* listRoot, int count) {
    if (!listRoot) return;
    // Counting down keeps the indices still to be visited valid while children are removed;
    // stopping at 1 spares the template at index 0.
    for (int i = listRoot->childCount() - 1; i >= 1; --i) engine::Object::Destroy(listRoot->GetChild(i)->gameObject());
    if (!rowTemplate) return;
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* row = engine::Instantiate(rowTemplate->gameObject(), listRoot->gameObject());
        row->SetActive(true);
        if (auto* item = row->GetComponent<PromotionGameItem>()) item->Init(i);
    }
}

void PromotionGameItem::RegisterType() { engine::ComponentRegistry::Register<PromotionGameItem>("PromotionGameItem"); }

#pragma once
// A row of the partner game list: the game's icon (its button opens the game) and name, filled by Init from
// the game at an index of the scene's partner list.
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/promotion/PromotionGameData.h"

namespace engine {
class Transform;
}

class PromotionGameItem : public engine::Component {
public:
    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::Text> textGameName;
    std::shared_ptr<PromotionGameData> itemData;

    // Wires the tap, takes the game at index (none without a manager or beyond the list), shows its name and
    // starts loading its icon; each icon that arrives counts in the manager's DownloadIconCount.
    void Init(int index);
    // Logs the game's text form and asks the host to open it; nothing without a game.
    void OnClick();

    // Destroys every child of listRoot but its first (the row template) and adds count rows made from the
    // template, each active and initialised with its index.
    static void BuildRows(PromotionGameItem* rowTemplate, engine::Transform* listRoot, int count);

    template <class V>
    void VisitFields(V& v) {
        v("rawImage", rawImage);
        v("textGameName", textGameName);
    }

    static void RegisterType();

private:
    engine::Routine LoadIcon(std::string address);
    int m_tapHandler = 0;
};

#pragma once
// A button showing one partner game (icon and name) that changes to a random game of the list 4 s after it
// awakes and then every 20 s; a tap opens the game shown. Without a manager in the scene it shows nothing.
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/promotion/PromotionGameData.h"

class PromotionGameButton : public engine::Component {
public:
    static constexpr const char* REFRESH = "RefreshPromotionGame";
    static constexpr float FIRST_REFRESH_SECONDS = 4.0f;
    static constexpr float REFRESH_SECONDS = 20.0f;

    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::Text> textGameName;
    std::shared_ptr<PromotionGameData> itemData;
    engine::Ref<engine::Button> btnNavigate;

    // Shows a game drawn over the list's length; an empty list leaves the button empty and not tappable.
    void RefreshPromotionGame();
    void OnClick();

    void Awake() override;
    void OnDestroy() override;
    bool OnMessage(const std::string& method, const std::any& argument) override;

    static void RegisterType();

private:
    void ShowGame(int index);
    int m_tapHandler = 0;
};

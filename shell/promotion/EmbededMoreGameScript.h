#pragma once
// An icon placed in a scene that shows one promoted app's icon picked at random by the promotion client,
// changes it every 600 frames and can carry an "ad" corner mark in its lower-left corner. It reports its
// display at start and, on a tap (not a drag; one per 60-frame period), asks the Java host for its more-games
// dialog, behind the parental gate when the settings ask for one. Pictures the icon's web image downloads
// enter the client's picture cache.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/ICameraProjection.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RoundedCorners.h"
#include "shell/promotion/MoreGameType.h"
#include "shell/widgets/WebImage.h"

class MoreGameBigButton;

namespace MoreGame {

class EmbededMoreGameScript : public engine::Component {
public:
    static constexpr int CLICK_REARM_FRAMES = 60;
    static constexpr int ICON_CHANGE_FRAMES = 600;
    static constexpr float AD_MARK_RADIUS = 15;

    engine::Ref<WebImage> _rawImage;
    engine::Ref<engine::RoundedCorners> _RoundScript;
    bool isDragged = false;
    bool isEmbedded = false;
    MoreGame::MoreGameType MoreGameType = MoreGame::MoreGameType::moregame_butt_game_own;
    bool IsShowAdCornerMark = false;
    float CornerSizeScale = 0.3f;
    engine::Ref<engine::AudioSource> mAudioSource;
    engine::Ref<engine::RawImage> mMarker;
    bool isClickable = true;
    std::string mCurrentUrl;

    // The object's web image (with its rounded-corner effect and its cache callback set up); none when the
    // object has none.
    WebImage* mRawImage();
    engine::AudioSource* audioSource();
    void PlayClickSound();
    void SetGameIcon();
    void SetCornerMark(const std::string& markType, float roundAngle);
    void OnMoreGameClicked();
    void OnBeginDrag(engine::SceneObject* go, engine::PointerEventData& eventData);
    void OnPointerUp(engine::SceneObject* go, engine::PointerEventData& eventData);

    // Icons of the loaded scenes not marked embedded whose rectangle the camera (none: the main camera)
    // shows whole.
    static std::vector<EmbededMoreGameScript*> GetAllVisibleScripts(const engine::ICameraProjection* camera = nullptr);
    // The big more-games buttons of the loaded scenes that the camera shows whole.
    static std::vector<MoreGameBigButton*> GetAllVisibleBigMoreGame(const engine::ICameraProjection* camera = nullptr);

    template <class V>
    void VisitFields(V& v) {
        v("_rawImage", _rawImage);
        v("_RoundScript", _RoundScript);
        v("isEmbedded", isEmbedded);
        v("MoreGameType", MoreGameType);
        v("IsShowAdCornerMark", IsShowAdCornerMark);
        v("CornerSizeScale", CornerSizeScale);
    }
    static void Bind(engine::lua::ClassBuilder<EmbededMoreGameScript>& c);

    void Start() override;
    void Update() override;

private:
    engine::Routine StartUp();
    // Lets the icon's web image show the texture, releasing the one it replaces when the icon owns it.
    void ShowTexture(WebImage* image, const std::shared_ptr<engine::Texture2D>& texture, bool owned);

    // The texture the icon last gave its web image, and whether it is a new one handed out for the icon.
    std::weak_ptr<engine::Texture> m_shown;
    bool m_shownOwned = false;
    // Set when the icon gave the web image an address: a texture it shows later is its own download.
    bool m_downloading = false;
};

} // namespace MoreGame

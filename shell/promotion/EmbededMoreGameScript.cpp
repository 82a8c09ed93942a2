/*
 * Carries a promoted app's icon from the promotion client to a scene object, and a tap on it to
 * the host's dialog. Start launches a routine that makes sure a web image exists, shows the first
 * picture, reports the display and hooks the pointer events; Update then renews the picture and
 * re-arms taps by frame count. SetGameIcon either shows a ready texture through ShowTexture or
 * gives the web image an address, and m_shown, m_shownOwned and m_downloading remember between
 * calls whether the replaced texture must be released. A tap passes the drag and re-arm checks,
 * then the parental gate if enabled, before OnMoreGameClicked runs.
 */
#include "shell/promotion/EmbededMoreGameScript.h"

#include "core/bridge/ZNUtils.h"
#include "core/config/I18N.h"
#include "core/config/SettingReader.h"
#include "core/services/EventTriggerListener.h"
#include "core/services/Extensions.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Resources.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/panels/ParentControlManager.h"
#include "shell/promotion/MoreGameBigButton.h"
#include "shell/promotion/PromoteManager.h"

using engine::Vector2;

namespace MoreGame {
namespace {

// Identities of the two pointer handlers, so that a restart replaces them instead of adding them twice.
constexpr char UP_TAG = 0;
// The handler keys use the addresses of the tags, not their values, so both may be 0 but must
// remain two separate objects.
constexpr char DRAG_TAG = 0;

const engine::ICameraProjection* CameraOrMain(const engine::ICameraProjection* camera) {
    return camera ? camera : engine::Camera::main();
}

// Keeps the items that have a RectTransform, pass keep and lie wholly in the camera's view. The
// cheap keep test runs before the visibility test. With neither a given nor a main camera the
// result is empty. The pointers don't own the items.
template <class T>
std::vector<T*> FullyVisible(const engine::ICameraProjection* camera, bool (*keep)(T*)) {
    std::vector<T*> out;
    camera = CameraOrMain(camera);
    if (!camera) return out;
    for (T* item : engine::SceneObject::FindObjectsOfType<T>()) {
        auto* rect = item->template GetComponent<engine::RectTransform>();
        if (rect && keep(item) && Extensions::IsFullyVisibleFrom(rect, camera)) out.push_back(item);
    }
    return out;
}

} // namespace

// Each call retries whatever is still missing, so a web image added later is picked up. The
// rounded corners are added even when there is no web image, and a cache callback already set is
// kept.
WebImage* EmbededMoreGameScript::mRawImage() {
    if (!_rawImage) _rawImage = engine::Ref<WebImage>(GetComponent<WebImage>());
    if (!_RoundScript) _RoundScript = engine::Ref<engine::RoundedCorners>(Extensions::GetOrAddComponent<engine::RoundedCorners>(this));
    WebImage* image = _rawImage.Get();
    if (image && !image->cacheImageAction) {
        // A download can finish after the client is gone, so the callback also holds the client's
        // life record and tests it before using the raw pointer. Without a client the callback
        // stays empty and a later call tries again.
        if (PromoteManager* client = PromoteManager::Instance())
            image->cacheImageAction = [life = client->Life(), client](const WebImage::TexturePtr& texture,
                                                                      const std::string& url, bool isDisposeTex) {
                if (life->alive) client->OnTextureFetched(texture, url, isDisposeTex);
            };
    }
    return image;
}

engine::AudioSource* EmbededMoreGameScript::audioSource() {
    if (!mAudioSource) {
        auto* source = GetComponent<engine::AudioSource>();
        if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
        mAudioSource = engine::Ref<engine::AudioSource>(source);
    }
    return mAudioSource.Get();
}

// The clip is loaded first, so when "button" can't be found nothing plays and no audio source is
// added.
void EmbededMoreGameScript::PlayClickSound() {
    if (auto clip = engine::Resources::Load<engine::AudioClip>("button")) audioSource()->PlayOneShot(clip);
}

void EmbededMoreGameScript::Start() { StartRoutine(StartUp()); }

// Runs as a routine because swapping a plain RawImage for a WebImage is spread over two frames:
// the old one is destroyed in the first and the new one added in the next.
engine::Routine EmbededMoreGameScript::StartUp() {
    if (!mRawImage()) {
        if (auto* plain = GetComponent<engine::RawImage>()) engine::Object::Destroy(plain);
        co_await engine::NextFrame{};
        _rawImage = engine::Ref<WebImage>(gameObject()->AddComponent<WebImage>());
    }
    // This call does more than test: it also installs the cache callback on the image just added,
    // before SetGameIcon can give it an address.
    if (!mRawImage()) co_await engine::NextFrame{};
    SetGameIcon();
    ZNUtils::ReportMoreGameShow(MoreGameTypeName(MoreGameType));
    auto* listener = TAVRO::MODULE::EventTriggerListener::Get(gameObject());
    const engine::HandlerKey up{this, &UP_TAG}, drag{this, &DRAG_TAG};
    listener->OnUp.Remove(up);
    listener->OnUp.Add([this](engine::SceneObject* go, engine::PointerEventData& e) { OnPointerUp(go, e); }, up);
    listener->OnBeginDragging.Remove(drag);
    listener->OnBeginDragging.Add([this](engine::SceneObject* go, engine::PointerEventData& e) { OnBeginDrag(go, e); },
                                  drag);
    // Places the mark whatever markType the first app has; the call in SetGameIcon depends on
    // "ad".
    if (IsShowAdCornerMark) SetCornerMark("ad", AD_MARK_RADIUS);
}

// Both periods follow the global frame count, not the time of the last tap or change. A tap at
// frame 119 is re-armed at 120, while one at frame 121 waits until 180.
void EmbededMoreGameScript::Update() {
    const int frame = engine::Time::frameCount();
    if (frame % CLICK_REARM_FRAMES == 0) isClickable = true;
    if (frame % ICON_CHANGE_FRAMES == 0 && mRawImage() && PromoteManager::Instance()) SetGameIcon();
}

// Releases the replaced texture only when the icon is responsible for it. If it is the one last
// set here, m_shownOwned decides; if it came from elsewhere, it counts as the icon's download only
// when m_downloading is set. Showing the same texture again releases nothing.
void EmbededMoreGameScript::ShowTexture(WebImage* image, const std::shared_ptr<engine::Texture2D>& texture, bool owned) {
    std::shared_ptr<engine::Texture> old = image->texture();
    // The weak pointer doesn't keep the last texture alive; once that is gone it gives null, which
    // can't match a non-null old texture.
    std::shared_ptr<engine::Texture> shown = m_shown.lock();
    // Example: owned A is shown and B arrives, so old equals shown and A is released. If an
    // address was set and its download D replaced A, old differs from shown and m_downloading
    // releases D.
    const bool release = old && old != texture && (old == shown ? m_shownOwned : m_downloading);
    // The new texture goes in before the old one is destroyed, so the image isn't left pointing at
    // a destroyed texture.
    image->SetTexture(texture);
    if (release) engine::Object::DestroyImmediate(old.get());
    m_shown = texture;
    m_shownOwned = owned;
    m_downloading = false;
}

// Without a client or an app to show, everything stays as it is. Otherwise picture, mark, corner
// radius and link all come from the same model.
void EmbededMoreGameScript::SetGameIcon() {
    PromoteManager* client = PromoteManager::Instance();
    if (!client) return;
    std::shared_ptr<DisplayModel> m = client->GetRandomIcon(true);
    if (!m) return;
    if (WebImage* image = mRawImage()) {
        if (m->icon) {
            // An entry of the client's list carries its address, and its texture is a new one made for this call.
            ShowTexture(image, m->icon, !m->iconUrl.empty());
        } else {
            // Only the address is set here; the flag lets a later ShowTexture recognise the
            // resulting texture as a download.
            image->url = m->iconUrl;
            m_downloading = true;
        }
    }
    if (IsShowAdCornerMark && m->markType == "ad") SetCornerMark("ad", AD_MARK_RADIUS);
    // _RoundScript was filled by the mRawImage call above.
    if (engine::RoundedCorners* corners = _RoundScript.Get()) corners->SetRadius(static_cast<float>(m->roundAngle));
    // An app without a link leaves the previous mCurrentUrl in place and logs that one.
    if (m->link.empty()) {
        PromoteManager::Log("MoreGame Internal open default: " + mCurrentUrl);
    } else {
        PromoteManager::Log("MoreGame Internal open: " + m->link);
        mCurrentUrl = m->link;
    }
}

// Creates the mark on the first call and reuses it later, but positions and sizes it on each call,
// so it follows a resized icon. Without a web image to attach to, it logs an error and ends at the
// null check below.
void EmbededMoreGameScript::SetCornerMark(const std::string& markType, float roundAngle) {
    if (!mMarker) {
        if (mRawImage()) {
            engine::SceneObject* mark = engine::SceneObject::Create("AdCornerMark");
            auto* rect = mark->AddComponent<engine::RectTransform>();
            mMarker = engine::Ref<engine::RawImage>(mark->AddComponent<engine::RawImage>());
            // With the pivot at its own lower-left corner, the mark grows up and to the right from
            // the position set below.
            rect->SetPivot(Vector2(0, 0));
            mark->SetParent(gameObject(), true);
            mark->transform()->SetLocalScale(engine::Vector3::one);
            mark->transform()->SetLocalRotation(engine::Quaternion::identity);
        } else {
            PromoteManager::LogError("No find ad conrner mark resource!");
        }
    }
    engine::RawImage* marker = mMarker.Get();
    auto* iconRect = GetComponent<engine::RectTransform>();
    if (!marker || !iconRect) return;
    auto* markRect = marker->GetComponent<engine::RectTransform>();
    std::shared_ptr<engine::Texture> texture = marker->texture();
    if (!texture || texture->name != markType) {
        // For "ad" this loads "adcn" in Chinese and "ad" otherwise.
        texture = engine::Resources::Load<engine::Texture2D>(markType + (I18N::isChinese() ? "cn" : ""));
        marker->SetTexture(texture);
        if (texture) markRect->SetSizeDelta(Vector2(static_cast<float>(texture->width()), static_cast<float>(texture->height())));
    }
    const Vector2 size = iconRect->rect().size();
    // Half the icon's size left and down from its origin, which is the lower-left corner when the
    // icon's pivot is centred: a 200 by 100 icon gives (-100, -50).
    marker->transform()->SetLocalPosition(engine::Vector3(-size.x / 2, -size.y / 2, 0));
    // The width test prevents a division by zero. The mark's width becomes CornerSizeScale of the
    // icon's and its proportions stay: a 100 by 50 texture on an icon 200 wide at 0.3 gives 60 by
    // 30.
    if (texture && texture->width() > 0) {
        const Vector2 pixels(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        markRect->SetSizeDelta(pixels * (size.x / pixels.x) * CornerSizeScale);
    }
    auto* corners = Extensions::GetOrAddComponent<engine::RoundedCorners>(marker);
    corners->SetRadii(engine::Vector4(0, 0, 0, roundAngle));
    marker->SetVerticesDirty();
}

void EmbededMoreGameScript::OnBeginDrag(engine::SceneObject*, engine::PointerEventData&) { isDragged = true; }

// The release that ends a drag clears isDragged and returns, so it neither opens anything nor uses
// up the tap for this period.
void EmbededMoreGameScript::OnPointerUp(engine::SceneObject*, engine::PointerEventData&) {
    if (isDragged) {
        isDragged = false;
        return;
    }
    if (!isClickable) return;
    PlayClickSound();
    const SettingAsset* settings = SettingReader::Asset();
    if (settings && settings->IsParentControlEnable) {
        engine::Canvas* canvas = transform()->root()->GetComponent<engine::Canvas>();
        if (!canvas) canvas = gameObject()->GetComponentInParent<engine::Canvas>();
        // The gate may answer after the icon is destroyed, so the callback tests a Ref instead of
        // capturing this.
        engine::Ref<EmbededMoreGameScript> self(this);
        ParentControlManager::Show(engine::Screen::width() > engine::Screen::height(),
                                   [self](bool ok) {
                                       if (ok && self) self->OnMoreGameClicked();
                                   },
                                   canvas, nullptr);
    } else {
        OnMoreGameClicked();
    }
    // Cleared even if the gate is later refused; Update sets it again at the next multiple of 60
    // frames.
    isClickable = false;
}

// The dialog is requested in either case, but the click is reported only once the client has its
// entry data.
void EmbededMoreGameScript::OnMoreGameClicked() {
    ZNUtils::ShowMoreGameDialog("", "");
    PromoteManager* client = PromoteManager::Instance();
    if (client && client->IsEntryDataReady()) ZNUtils::ReportMoreGameClick(MoreGameTypeName(MoreGameType));
}

std::vector<EmbededMoreGameScript*> EmbededMoreGameScript::GetAllVisibleScripts(const engine::ICameraProjection* camera) {
    return FullyVisible<EmbededMoreGameScript>(camera, [](EmbededMoreGameScript* s) { return !s->isEmbedded; });
}

std::vector<MoreGameBigButton*> EmbededMoreGameScript::GetAllVisibleBigMoreGame(const engine::ICameraProjection* camera) {
    return FullyVisible<MoreGameBigButton>(camera, [](MoreGameBigButton*) { return true; });
}

// The strings are the names scripts use, so they must stay the same when a C++ member is renamed.
void EmbededMoreGameScript::Bind(engine::lua::ClassBuilder<EmbededMoreGameScript>& c) {
    c.Base<engine::Component>();
    c.Enum<MoreGame::MoreGameType>("MoreGameType", {{"moregame_butt_main_entry", MoreGame::MoreGameType::moregame_butt_main_entry},
                                                    {"moregame_butt_game_own", MoreGame::MoreGameType::moregame_butt_game_own}});
    c.Field("isEmbedded", &EmbededMoreGameScript::isEmbedded);
    c.Field("MoreGameType", &EmbededMoreGameScript::MoreGameType);
    c.Field("IsShowAdCornerMark", &EmbededMoreGameScript::IsShowAdCornerMark);
    c.Field("CornerSizeScale", &EmbededMoreGameScript::CornerSizeScale);
    c.Field("isClickable", &EmbededMoreGameScript::isClickable);
    c.Method("SetGameIcon", &EmbededMoreGameScript::SetGameIcon);
    c.Method("SetCornerMark", &EmbededMoreGameScript::SetCornerMark);
    c.Method("OnMoreGameClicked", &EmbededMoreGameScript::OnMoreGameClicked);
    c.Method("PlayClickSound", &EmbededMoreGameScript::PlayClickSound);
}

} // namespace MoreGame

/*
 * Builds the native-ad overlay from a template, fills it with ads and partner games, and reports
 * shows and taps to the host. Create instantiates the template and adds the component; Awake then
 * finds the parts, wires the buttons and records the overlay as the current one. After that
 * OnMessage turns host messages into calls, and the ad id kept by ShowNativeAd is what later
 * install taps report. The current overlay and the time of the last ad live in a runtime service,
 * outside any single overlay.
 */
#include "shell/promotion/NativeAdUI.h"

#include <functional>
#include <vector>

#include "core/bridge/ZNUtils.h"
#include "engine/math/Random.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "packages/layout/Common.h"
#include "shell/promotion/PromotionItemManager.h"
#include "shell/promotion/WindowParts.h"
#include "shell/promotion/PromotionPicture.h"

namespace {

struct OverlayState {
    engine::Ref<NativeAdUI> Instance;
    // Set when the class is first used in a run and at each ad.
    engine::WallClock::TimePoint Time_Last_InsertAds = engine::WallClock::UtcNow();
};

OverlayState& State() { return engine::Runtime::Get().Service<OverlayState>(); }

// Ties a button to a member handler. A missing button is skipped, and the listener holds a Ref, so
// a tap that comes after the overlay is gone is ignored.
void OnTap(const engine::Ref<engine::Button>& button, NativeAdUI* overlay, void (NativeAdUI::*handler)()) {
    if (!button) return;
    engine::Ref<NativeAdUI> self(overlay);
    button->onClick.Add([self, handler] {
        if (NativeAdUI* o = self.Get()) (o->*handler)();
    });
}

void SetShown(engine::Component* part, bool shown) {
    if (part) part->gameObject()->SetActive(shown);
}

// Splits at '#' and keeps empty pieces, so positions stay fixed: "a##b" gives "a", "" and "b", and
// an empty text gives one empty piece.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find('#', start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

} // namespace

NativeAdUI* NativeAdUI::Instance() { return State().Instance.Get(); }

engine::WallClock::TimePoint NativeAdUI::Time_Last_InsertAds() { return State().Time_Last_InsertAds; }

NativeAdUI* NativeAdUI::Create(engine::SceneObject* parent) {
    // Without a parent the first canvas that has no parent itself is taken; if there is none,
    // parent stays null and is passed on like that.
    if (!parent)
        for (engine::Canvas* canvas : engine::SceneObject::FindObjectsOfType<engine::Canvas>())
            if (!canvas->transform()->parent()) {
                parent = canvas->gameObject();
                break;
            }
    engine::SceneObject* overlay = Common::InstantiateDump(TEMPLATE, parent);
    if (!overlay) {
        engine::Log::Error(std::string("The native-ad template is missing: ") + TEMPLATE);
        return nullptr;
    }
    return overlay->AddComponent<NativeAdUI>();
}

void NativeAdUI::Awake() {
    State().Instance = engine::Ref<NativeAdUI>(this);
    engine::Transform* root = transform();
    // These paths are node names inside the template, so renaming or moving a node there needs the
    // same change here.
    _templateListItem = WindowParts::At<PromotionGameItem>(root, "Top/Scroll View/Viewport/Content/ItemPrefab");
    _listRoot = engine::Ref<engine::Transform>(root->Find("Top/Scroll View/Viewport/Content"));
    _btnClose = WindowParts::At<engine::Button>(root, "Top/BtnClose");
    _btnMore = WindowParts::At<engine::Button>(root, "Top/BtnMore");
    _btnNavigateToRandomGame = WindowParts::At<engine::Button>(root, "Top/BtnNavigateToRandomGame");
    _bottom = engine::Ref<engine::Transform>(root->Find("Bottom"));
    _textTitle = WindowParts::At<engine::Text>(root, "Bottom/Ad/ImageTitle/TextTitle");
    _btnInstall = WindowParts::At<engine::Button>(root, "Bottom/Ad/BtnInstall");
    _btnLargeInstall = WindowParts::At<engine::Button>(root, "Bottom/Ad/BtnLargeInstall");
    _textInstallButton = WindowParts::At<engine::Text>(root, "Bottom/Ad/BtnInstall/Text");
    _rawImage = WindowParts::At<engine::RawImage>(root, "Bottom/Ad/ImageAd");
    _textDesc = WindowParts::At<engine::Text>(root, "Bottom/Ad/ImageDesc/TextDesc");

    OnTap(_btnClose, this, &NativeAdUI::OnClickClose);
    // Starting state: the "more" button is visible, while the random-game button waits for a tap
    // on it and the bottom part waits for the first accepted ad.
    SetShown(_btnMore.Get(), true);
    OnTap(_btnMore, this, &NativeAdUI::OnClickMore);
    SetShown(_btnNavigateToRandomGame.Get(), false);
    OnTap(_btnNavigateToRandomGame, this, &NativeAdUI::OnClickNavigateToRandomGame);
    SetShown(_bottom.Get(), false);
    OnTap(_btnInstall, this, &NativeAdUI::OnClickInstall);
    OnTap(_btnLargeInstall, this, &NativeAdUI::OnClickLargeInstall);
    ZNUtils::HideAds();
}

void NativeAdUI::ShowNativeAd(const std::string& information) {
    if (information.empty()) return;
    std::vector<std::string> fields = Fields(information);
    // Checked before anything is changed, so a rejected text leaves the ad on screen and its id as
    // they were.
    if (static_cast<int>(fields.size()) < AD_FIELDS) {
        engine::Log::Error("ShowNativeAd needs " + std::to_string(AD_FIELDS) + " fields separated by '#': " + information);
        return;
    }
    SetShown(_bottom.Get(), true);
    ZNUtils::HideAds();
    // For "7#x#Fun#pic#Title" the id is 7, the description "Fun", the picture "pic" and the title
    // "Title"; field 1 is skipped. Pieces beyond the fifth are ignored, so a title can't contain
    // '#'.
    _nativeAdId = fields[0];
    if (_textTitle) _textTitle->SetText(fields[4]);
    if (_textDesc) _textDesc->SetText(fields[2]);
    if (_textInstallButton) _textInstallButton->SetText(INSTALL_CAPTION);
    engine::Log::Info("获取图片 " + fields[3]);
    // Runs as a routine of its own: the count, the time stamp and the show report below do not
    // wait for the picture to finish loading.
    StartRoutine(LoadPromotionPicture(_rawImage, fields[3]));
    AddOppoNativeAdDailyDisplayCount();
    State().Time_Last_InsertAds = engine::WallClock::UtcNow();
    ZNUtils::ReportNativeAdShow(_nativeAdId);
}

// A new local day gives a new key, so the count starts at 0 again with no reset step.
std::string NativeAdUI::TodayKey() {
    return OppoNativeAdDailyDisplayCount + engine::WallClock::LocalNow().ToText().substr(0, 10);
}

int NativeAdUI::GetOppoNativeAdDailyDisplayCount() { return engine::PlayerPrefs::GetInt(TodayKey(), 0); }

void NativeAdUI::AddOppoNativeAdDailyDisplayCount() {
    // Reads today's count and stores it plus one, so the third ad of a day turns 2 into 3. Saving
    // at once keeps the count even if the app ends abruptly afterwards.
    engine::PlayerPrefs::SetInt(TodayKey(), GetOppoNativeAdDailyDisplayCount() + 1);
    engine::PlayerPrefs::Save();
}

void NativeAdUI::DelayShow() { WindowParts::ShowCloseLater(*this, _btnClose.Get(), CLOSE_DELAY_SECONDS); }

// Both install buttons report the id of the latest accepted ad; before the first one the id is
// empty.
void NativeAdUI::OnClickInstall() { ZNUtils::ReportNativeAdClick(_nativeAdId); }
void NativeAdUI::OnClickLargeInstall() { ZNUtils::ReportNativeAdClick(_nativeAdId); }

// Destroying the object leads to OnDestroy, which clears the current-overlay reference.
void NativeAdUI::OnClickClose() { engine::Object::Destroy(gameObject()); }

void NativeAdUI::OnClickMore() {
    SetShown(_btnMore.Get(), false);
    SetShown(_btnNavigateToRandomGame.Get(), true);
    engine::Transform* list = _listRoot.Get();
    auto* rect = list ? list->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    // The target is an absolute position, so a repeated call moves the list to the same place and
    // not further along.
    if (rect) engine::Tweens::DoAnchorPos(rect, engine::Vector2(0, 230), MORE_SECONDS)->SetEase(engine::Ease::Linear);
}

void NativeAdUI::OnClickNavigateToRandomGame() {
    PromotionItemManager* manager = PromotionItemManager::Get();
    if (!manager) {
        engine::Log::Warning("NativeAdUI: no partner list manager in the scene");
        return;
    }
    const int count = manager->TotalItemCount();
    // An empty list has no index to draw, so it has to be turned away before the random pick.
    if (count == 0) return;
    if (auto game = manager->GetItemDataByIndex(engine::Random::Range(0, count)))
        ZNUtils::NavigateToMiniGame(game->GamePackageUrl);
}

// Loads the partner list if the manager holds none, then builds the rows. The address is taken by
// value because the routine outlives the call that started it and needs its own copy.
engine::Routine NativeAdUI::SyncPromotionGames(std::string address) {
    PromotionItemManager* manager = PromotionItemManager::Get();
    if (!manager) {
        engine::Log::Warning("NativeAdUI: no partner list manager in the scene");
        co_return;
    }
    // A list that is already filled is not requested again; the rows are then built from what the
    // manager holds.
    if (manager->TotalItemCount() == 0) {
        engine::Log::Info("访问服务器 " + address);
        std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(address);
        request->SendWebRequest();
        engine::Log::Info("创建连接");
        {
            // A second owner is moved into the wait while request keeps its own, so the text and
            // response code can still be read afterwards.
            std::shared_ptr<engine::WebRequest> sent = request;
            co_await std::move(sent);
        }
        engine::Log::Info(std::to_string(request->downloadHandler.Text().size()));
        // The answer falls into three cases: an HTTP error, a good answer, and a failed
        // connection. Only the good one is handed to the manager; the other two are just logged.
        PromotionItemManager::Answer answer = PromotionItemManager::AnswerOf(*request);
        if (answer == PromotionItemManager::Answer::HttpError) {
            engine::Log::Info(PromotionItemManager::SERVER_ERROR + std::to_string(request->responseCode));
        } else {
            engine::Log::Info("服务器正常");
            if (answer == PromotionItemManager::Answer::Ok) {
                engine::Log::Info("连接成功");
                const std::string& text = request->downloadHandler.Text();
                engine::Log::Info(text);
                // Looked up again because the manager may have been destroyed while the routine
                // was suspended; the pointer from before the wait must not be used.
                if ((manager = PromotionItemManager::Get())) manager->TakeAnswer(text);
            } else {
                engine::Log::Info(PromotionItemManager::NOT_CONNECTED + std::to_string(request->responseCode));
            }
        }
        manager = PromotionItemManager::Get();
    }
    // Reached after a failed request too. The row count is then whatever the manager holds, or 0
    // when it has gone.
    PromotionGameItem::BuildRows(_templateListItem.Get(), _listRoot.Get(), manager ? manager->TotalItemCount() : 0);
}

bool NativeAdUI::OnMessage(const std::string& method, const std::any& argument) {
    // An argument that is not a std::string counts as empty text, which ShowNativeAd ignores.
    const std::string* text = std::any_cast<std::string>(&argument);
    const std::string value = text ? *text : std::string();
    // The host sends these names as text, so renaming a method here must leave its string alone.
    // Unknown names go to the base class, whose result is returned.
    if (method == "ShowNativeAd") ShowNativeAd(value);
    else if (method == "SyncPromotionGames") StartRoutine(SyncPromotionGames(value));
    else if (method == "DelayShow") DelayShow();
    else if (method == "OnClickClose") OnClickClose();
    else if (method == "OnClickMore") OnClickMore();
    else if (method == "OnClickNavigateToRandomGame") OnClickNavigateToRandomGame();
    else if (method == "OnClickInstall") OnClickInstall();
    else if (method == "OnClickLargeInstall") OnClickLargeInstall();
    else return Component::OnMessage(method, argument);
    return true;
}

void NativeAdUI::OnDestroy() {
    ZNUtils::HideAds();
    // Cleared only if it still points here: a newer overlay may have taken the place in its own
    // Awake, and it must stay registered.
    if (State().Instance.Get() == this) State().Instance = {};
}

void NativeAdUI::RegisterType() { engine::ComponentRegistry::Register<NativeAdUI>("NativeAdUI"); }

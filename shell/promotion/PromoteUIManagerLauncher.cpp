#include <string>

#include "core/bridge/ZNUtils.h"
#include "engine/assets/Resources.h"
#include "engine/math/Random.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/serial/Template.h"
#include "shell/promotion/C.h"
#include "shell/promotion/InterstitialPicPanel.h"
#include "shell/promotion/InterstitialVideoPanel.h"
#include "shell/promotion/PromoteManager.h"
#include "shell/promotion/PromoteUIManager.h"
#include "shell/widgets/WebImage.h"

namespace MoreGame {
namespace {

// The launcher's class-wide field belongs to the run.
struct LauncherState {
    engine::Ref<engine::SceneObject> instertitialObject;
};

LauncherState& L() { return engine::Runtime::Get().Service<LauncherState>(); }

void Line(const std::string& text) { engine::Log::Info(std::string(PromoteManager::LOG_PREFIX) + text); }

} // namespace

std::string PromoteUIManager::TemplateName(bool isVideo, bool isLandscape) {
    return std::string("InterstitialPanel") + (isVideo ? "Vid" : "Pic") + "_" + (isLandscape ? "L" : "P");
}

void PromoteUIManager::AnnounceInterstitial(int code) {
    ZNUtils::Native_Callback(std::string("0#$#") + INTERSTITIAL_SOURCE + "#$#" + std::to_string(code));
}

void PromoteUIManager::ReportInterstitial(const DisplayInterstitialModel& model, const std::string& actionType) {
    PromoteManager* client = PromoteManager::Instance();
    if (!client) return;
    client->ReportAd(model.packageName, actionType, model.pictureId, C::AD_SOURCE_INNER, C::AD_SHOW_TYPE_INTER,
                     C::AD_SOURCE_INNER, "", model.videoName, model.videoId, model.pictureName);
}

void PromoteUIManager::OpenStoreLink(const DisplayInterstitialModel& model) {
    engine::Log::Info("OpenURL:<color=blue>" + model.appLink + "</color>");
    ZNUtils::OpenURL(model.appLink, false);
}

void PromoteUIManager::FetchThroughClient(WebImage* image, const std::string& url) {
    if (!image) return;
    image->fetchImageAction = [](const std::string& address) {
        PromoteManager* client = PromoteManager::Instance();
        return client ? client->GetTexture(address) : nullptr;
    };
    image->cacheImageAction = [](const WebImage::TexturePtr& texture, const std::string& address, bool dispose) {
        if (PromoteManager* client = PromoteManager::Instance()) client->OnTextureFetched(texture, address, dispose);
    };
    image->url = url;
}

engine::SceneObject* PromoteUIManager::instertitialObject() { return L().instertitialObject.Get(); }

bool PromoteUIManager::ShowInterstitial() {
    LauncherState& state = L();
    if (state.instertitialObject) return false;
    PromoteManager* client = PromoteManager::Instance();
    if (!client || !client->isInterstitialReady()) {
        Line("INTERSTITIAL: failed to show interstitial <--- Not data or cached ready");
        return false;
    }
    const bool isVideo = client->isIntertitialVideo();
    const std::string name = TemplateName(isVideo, engine::Screen::width() > engine::Screen::height());
    auto original = engine::Resources::Load<engine::Template>(name);
    if (!original) {
        engine::Log::Error(std::string(PromoteManager::LOG_PREFIX) + "INTERSTITIAL: no template " + name);
        return false;
    }
    engine::SceneObject* screen = engine::Instantiate(*original);
    InterstitialVideoPanel* video = screen ? screen->GetComponent<InterstitialVideoPanel>() : nullptr;
    InterstitialPicPanel* picture = screen ? screen->GetComponent<InterstitialPicPanel>() : nullptr;
    if (!(isVideo ? static_cast<bool>(video) : static_cast<bool>(picture))) {
        engine::Log::Error(std::string(PromoteManager::LOG_PREFIX) + "INTERSTITIAL: template " + name +
                           " has no interstitial screen on its root");
        if (screen) engine::Object::Destroy(screen);
        return false;
    }
    engine::SceneObject::DontDestroyOnLoad(screen);
    state.instertitialObject = engine::Ref<engine::SceneObject>(screen);
    AnnounceInterstitial(ZNUtils::_ACTION_VOID_CALLBACK_INTERSTITIAL_START);
    std::shared_ptr<DisplayInterstitialModel> model = client->GetInterstitialDisplayModel();
    if (isVideo) video->SetData(model);
    else picture->SetData(model);
    client->SetCurrentInterstitial(nullptr);
    return true;
}

void PromoteUIManager::ShowAds(ZNAdUtils::ChartboostLevel location) {
    if (engine::Random::Range(0, 4) == 0 && ShowInterstitial()) return;
    ZNAdUtils::ShowChartboost(location);
}

bool PromoteUIManager::isMoreGameCanShow() {
    PromoteManager* client = PromoteManager::Instance();
    const bool enabled = client && client->isMoreGameEnabled();
    if (ZNUtils::GetChannelName() == "GOOGLE_PLAY") return enabled && showCount() <= 0;
    return enabled;
}

} // namespace MoreGame

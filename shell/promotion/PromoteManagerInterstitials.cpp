/*
 * Decides which interstitial comes next and whether it can be shown yet. Entries move from the
 * front of mInterstitialData into the single slot _currentInterstitial; a video not yet on disk
 * goes to the back of the queue while its download runs. The display model is built from the slot,
 * which stays filled until SetCurrentInterstitial releases it.
 */
#include <filesystem>

#include "shell/promotion/C.h"
#include "shell/promotion/PromoteManager.h"

namespace MoreGame {

PromoteManager::InterstitialPtr PromoteManager::currentInterstitial() {
    if (_currentInterstitial) return _currentInterstitial;
    if (mInterstitialData.empty()) return nullptr;
    _currentInterstitial = mInterstitialData.front();
    mInterstitialData.pop_front();
    if (_currentInterstitial->willDrop) {
        Log("INTERSTITIAL: video cache failed, tried 3 times");
        _currentInterstitial = nullptr;
        if (!mInterstitialData.empty()) {
            _currentInterstitial = mInterstitialData.front();
            mInterstitialData.pop_front();
        }
    }
    return _currentInterstitial;
}

void PromoteManager::SetCurrentInterstitial(const InterstitialPtr&) { _currentInterstitial = nullptr; }

// Searches for a showable entry, at most about one round of the queue. With uncached videos A and
// B, A is recycled and B taken, B is recycled and A returns already marked: B's mark is cleared
// for the next search and the answer is false, with A left in the slot.
bool PromoteManager::isInterstitialReady() {
    for (;;) {
        if (mInterstitialData.empty() && !_currentInterstitial) {
            Log("INTERSTITIAL: count==0  <----" + C::AD_URL_INTERSITIAL);
            return false;
        }
        InterstitialPtr held = currentInterstitial();
        // Null although something was queued: the only entry was marked willDrop and has been
        // thrown away.
        if (!held) return false;
        if (!held->IsVideo()) return true;
        std::error_code ec;
        if (std::filesystem::exists(GetVideoFullLocalPath(held->VideoUrl()), ec)) return true;
        Recycle(held);
        InterstitialPtr next = currentInterstitial();
        if (!next) return false;
        if (!next->isRecycled) continue;
        for (InterstitialPtr& waiting : mInterstitialData) waiting->isRecycled = false;
        Log("INTERSTITIAL: video not cached");
        return false;
    }
}

void PromoteManager::Recycle(InterstitialPtr interstitial) {
    Log("INTERSTITIAL: recycle not cached data");
    CacheVideo(*interstitial);
    interstitial->isRecycled = true;
    mInterstitialData.push_back(std::move(interstitial));
    // The slot must be emptied, or the next currentInterstitial call would return the same entry
    // instead of taking the front one.
    _currentInterstitial = nullptr;
}

void PromoteManager::CacheVideo(InterstitialDataModel& interstitial) {
    if (!interstitial.IsVideo()) return;
    // Tested before the increment: starting from 0, the first four calls see 0 to 3, and the fifth
    // sees 4 and sets the mark. The entry leaves when it is next taken from the queue.
    if (interstitial.triedCount > 3) interstitial.willDrop = true;
    ++interstitial.triedCount;
    std::string url = interstitial.VideoUrl();
    std::error_code ec;
    if (!std::filesystem::exists(GetVideoFullLocalPath(url), ec)) StartRoutine(CacheVideo(url));
}

std::shared_ptr<DisplayInterstitialModel> PromoteManager::GetInterstitialDisplayModel() {
    if (!isInterstitialReady()) return nullptr;
    // A true answer from isInterstitialReady leaves the slot filled, so the pointer is not null
    // here.
    const InterstitialDataModel& held = *_currentInterstitial;
    auto view = std::make_shared<DisplayInterstitialModel>();
    const VidMaterialModel* vid = held.materialsVid ? &*held.materialsVid : nullptr;
    const PicMaterialModel* pic = held.materialsPic ? &*held.materialsPic : nullptr;
    view->videoUrl = vid ? vid->vid : "";
    view->videoSkipDelay = held.videoJumpDelay;
    view->gameIconUrl = held.icon;
    view->gameName = held.appName;
    view->gameDesc = vid ? vid->desc : "";
    view->isShowSkip = held.isVideoSkip;
    view->bgUrl = vid ? vid->pic : "";
    view->appLink = held.appLink;
    view->packageName = held.appId;
    view->pictureId = pic ? pic->pic : "";
    view->pictureName = pic ? pic->pic : "";
    view->videoName = vid ? vid->name : "";
    view->videoId = vid ? vid->vid : "";
    return view;
}

std::shared_ptr<DisplayModel> PromoteManager::GetInterstitialInfo() { return std::make_shared<DisplayModel>(); }

} // namespace MoreGame

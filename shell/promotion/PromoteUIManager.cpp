#include "shell/promotion/PromoteUIManager.h"

#include "core/bridge/ZNUtils.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

namespace MoreGame {
namespace {

// The class-wide fields belong to the run.
struct State {
    bool subscribed = false;
    bool isBannerShow = false;
    bool isMoreGameShow = false;
    bool isInterstitialShow = false;
    std::vector<engine::Ref<engine::SceneObject>> moregameScripts;
    std::vector<engine::Ref<engine::SceneObject>> closedScripts;
    int showCount = 0;
};

State& S() { return engine::Runtime::Get().Service<State>(); }

void Subscribe(engine::Event<>& event, const char* line, bool State::*flag, bool value) {
    event.Add([line, flag, value] {
        engine::Log::Info(line);
        S().*flag = value;
        PromoteUIManager::CheckAdStatus();
    });
}

} // namespace

void PromoteUIManager::InitCallback() {
    if (ZNUtils::GetChannelName() != "GOOGLE_PLAY") return;
    State& s = S();
    if (s.subscribed) return;
    s.subscribed = true;
    Subscribe(ZNUtils::OnBannerShow(), "PROMOTE: OnBannerShow", &State::isBannerShow, true);
    Subscribe(ZNUtils::OnBannerHide(), "PROMOTE: OnBannerHide", &State::isBannerShow, false);
    Subscribe(ZNUtils::OnInterstitialStart(), "PROMOTE: OnInterstitialStart", &State::isInterstitialShow, true);
    Subscribe(ZNUtils::OnInterstitialStop(), "PROMOTE: OnInterstitialStop", &State::isInterstitialShow, false);
    Subscribe(ZNUtils::OnMoreGameShow(), "PROMOTE: OnMoreGameShow", &State::isMoreGameShow, true);
    Subscribe(ZNUtils::OnMoreGameHide(), "PROMOTE: OnMoreGameHide", &State::isMoreGameShow, false);
}

void PromoteUIManager::CheckMoreGameStatus() {
    State& s = S();
    s.moregameScripts.clear();
    if (findVisibleBigMoreGame)
        for (engine::SceneObject* o : findVisibleBigMoreGame()) s.moregameScripts.emplace_back(o);
    s.isMoreGameShow = !s.moregameScripts.empty();
}

void PromoteUIManager::CheckAdStatus() {
    CheckMoreGameStatus();
    State& s = S();
    s.showCount = (s.isMoreGameShow ? 1 : 0) + (s.isBannerShow ? 1 : 0) + (s.isInterstitialShow ? 1 : 0);
    engine::Log::Info("PROMOTE: showing count = " + std::to_string(s.showCount));
    if (s.showCount > 1) {
        for (auto& button : s.moregameScripts) {
            engine::SceneObject* o = button.Get();
            if (!o) continue;
            engine::Log::Info("PROMOTE: close " + o->name);
            o->SetActive(false);
            s.closedScripts.push_back(button);
        }
    } else if (s.showCount <= 0 && !s.closedScripts.empty()) {
        for (auto& button : s.closedScripts) {
            engine::SceneObject* o = button.Get();
            if (!o) continue;
            engine::Log::Info("PROMOTE: open " + o->name);
            o->SetActive(true);
        }
        s.closedScripts.clear();
    }
}

bool PromoteUIManager::isBannerShow() { return S().isBannerShow; }
bool PromoteUIManager::isMoreGameShow() { return S().isMoreGameShow; }
bool PromoteUIManager::isInterstitialShow() { return S().isInterstitialShow; }
int PromoteUIManager::showCount() { return S().showCount; }
std::size_t PromoteUIManager::closedCount() { return S().closedScripts.size(); }

} // namespace MoreGame

#pragma once
// The full-screen more-games page. Stage one (OpenP1) puts the more-games entry button over the page; its
// click opens stage two, or the button's DefaultURL when the full more-games list has no banner with a
// picture or no row with an icon. Stage two slides a panel up from below holding the banner pager (advanced
// every 3 s, wrapping) and the table of rows; Close slides it out again. A child panel is fitted to the
// screen's safe area whenever that changes, and the canvas matches the reference width on a landscape
// screen, the height on a portrait one.
//
// The page's object template holds the panels and the pager; the built-in templates "MoreGameButton",
// "BannerItem" and "TableItem" are the entry button, a banner page and a row.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/serial/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "shell/promotion/DisplayModels.h"

class MoreGameButtonScript;

namespace MoreGame {

namespace UI {
class PageView;
}

class PromoteUIScript : public engine::Component {
public:
    enum class SimDevice { None = 0, iPhoneX = 1, iPhoneXsMax = 2 };
    using ListSupplier = std::function<std::vector<std::shared_ptr<DisplayModel>>()>;
    static constexpr float BANNER_SECONDS = 3;
    static constexpr float BANNER_ASPECT = 2.7f;
    static constexpr float ROW_HEIGHT = 100;
    static constexpr float HIDDEN_Y = -2000;

    engine::Ref<MoreGameButtonScript> mMoreGameButton;
    engine::Ref<engine::RectTransform> P2;
    engine::Ref<engine::RectTransform> Mask;
    engine::Ref<engine::RectTransform> SafeArea;
    engine::Ref<engine::RectTransform> root;
    engine::Ref<engine::RectTransform> bannerRoot;
    engine::Ref<engine::RectTransform> tableRoot;
    engine::Ref<engine::RectTransform> bannerView;
    engine::Ref<engine::RectTransform> bgPanel;
    engine::Ref<engine::Button> close;
    std::shared_ptr<engine::AudioClip> closeSound;
    std::shared_ptr<engine::AudioClip> clickSound;
    // Normalised safe areas (portrait, landscape) of the simulated notch devices.
    engine::Rect NSA_iPhoneX[2] = {engine::Rect(0, 0.04187192f, 1, 0.9039409f),
                                   engine::Rect(0.054187194f, 0.056f, 0.89162564f, 0.944f)};
    engine::Rect NSA_iPhoneXsMax[2] = {engine::Rect(0, 0.03794643f, 1, 0.9129464f),
                                       engine::Rect(0.04910714f, 0.050724637f, 0.90178573f, 0.9492754f)};
    engine::Ref<engine::RectTransform> Panel;
    engine::Rect LastSafeArea = engine::Rect(0, 0, 0, 0);
    bool ConformX = true;
    bool ConformY = true;
    float bannerHeight = 0;
    engine::Ref<UI::PageView> mPageView;
    bool isChinese = false;
    std::shared_ptr<engine::Template> mMoreGameButtonPrefab;
    std::function<void()> mOnClickClose;
    float t = 0;
    std::vector<std::shared_ptr<DisplayModel>> _banners;
    std::vector<std::shared_ptr<DisplayModel>> _tables;

    // The simulated notch device of the run, used only inside the editor.
    static SimDevice Sim();
    static void SetSim(SimDevice device);

    // The entry button, made from its template (inactive) on first use; none without the template.
    MoreGameButtonScript* MoreGameButton();
    const std::shared_ptr<engine::Template>& MoreGameButtonPrefab() const { return mMoreGameButtonPrefab; }
    // The promotion client's full more-games list.
    ListSupplier getBanners() const;
    ListSupplier getTables() const;

    // The three suppliers are not used.
    void OpenP1(bool chinese, std::function<std::shared_ptr<DisplayModel>()> getTexAction = {},
                ListSupplier getBannersAction = {}, ListSupplier getTablesAction = {});
    // Opens stage two at once; a given callback replaces mOnClickClose.
    void OnClickMoreGame(std::function<void()> onClickClose = {});
    bool IsDataValid();
    void OpenInterstitial() {}
    void CreateBanner();
    void CreateTable();
    engine::Routine Close();
    void CloseAll();

    engine::Rect GetSafeArea() const;
    void ApplySafeArea(engine::Rect r);
    void Refresh();

    template <class V>
    void VisitFields(V& v) {
        v("P2", P2);
        v("Mask", Mask);
        v("SafeArea", SafeArea);
        v("root", root);
        v("bannerRoot", bannerRoot);
        v("tableRoot", tableRoot);
        v("bannerView", bannerView);
        v("bgPanel", bgPanel);
        v("close", close);
        v("closeSound", closeSound);
        v("clickSound", clickSound);
        v("ConformX", ConformX);
        v("ConformY", ConformY);
    }
    static void Bind(engine::lua::ClassBuilder<PromoteUIScript>& c);

    void Awake() override;
    void Update() override;

private:
    engine::Routine OpenP2();
    // Destroys the container's children and answers the loaded template, or none (logged) without one.
    static std::shared_ptr<engine::Template> ItemTemplate(const char* name, engine::RectTransform* container);
};

} // namespace MoreGame

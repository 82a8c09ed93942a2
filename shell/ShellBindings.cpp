/*
 * Makes the shell's classes known to the engine through two separate lists. AddShellClasses fills
 * the class list handed to it for the script side, under names that include the C++ namespace.
 * RegisterShellTypes registers component types, once per process, and installs the hook that finds
 * visible big more-games buttons. A class may stand in one list or in both: ClaimCoinScript is in
 * both, ClaimCoinManager only in the script list, and FloatingImage only among the components. A
 * new class therefore has to be added to each list whose side uses it.
 */
#include "shell/ShellBindings.h"

#include "engine/lua/ClassList.h"
#include "engine/scene/ComponentRegistry.h"
#include "shell/panels/BasePanel.h"
#include "shell/panels/ClaimCoinManager.h"
#include "shell/panels/ClaimCoinScript.h"
#include "shell/panels/BonusItemScript.h"
#include "shell/panels/DailyBonusMainScript.h"
#include "shell/panels/DailyBonusManager.h"
#include "shell/panels/FingerHintScript.h"
#include "shell/panels/FiveStarRateScript.h"
#include "shell/panels/GameSettingManager.h"
#include "shell/panels/GameSettingPanelScript.h"
#include "shell/panels/IconTextButton.h"
#include "shell/panels/LoadFromAlbumManager.h"
#include "shell/panels/LoadFromAlbumScript.h"
#include "shell/panels/ParentControlManager.h"
#include "shell/panels/ParentControlScript.h"
#include "shell/panels/ShowNotifyManager.h"
#include "shell/panels/ShowNotifyScript.h"
#include "shell/panels/ViewScreenPhotoManager.h"
#include "shell/panels/ViewScreenPhotoScript.h"
#include "shell/promotion/NativeAdUI.h"
#include "shell/promotion/PromoteManager.h"
#include "shell/promotion/PromotionGameButton.h"
#include "shell/promotion/PromotionGameItem.h"
#include "shell/promotion/PromotionGameUI.h"
#include "shell/promotion/PromotionItemManager.h"
#include "shell/scenes/LaunchSceneScript.h"
#include "shell/scenes/Loading.h"
#include "shell/scenes/LoadingManager.h"
#include "shell/scenes/LoadingSceneScript.h"
#include "shell/promotion/BannerItemScript.h"
#include "shell/promotion/EmbededMoreGameScript.h"
#include "shell/promotion/FinalPanel.h"
#include "shell/promotion/IconScript.h"
#include "shell/promotion/InterstitialPicPanel.h"
#include "shell/promotion/InterstitialVideoPanel.h"
#include "shell/promotion/MoreGameBigButton.h"
#include "shell/promotion/MoreGameButtonScript.h"
#include "shell/promotion/NativeCachedFile.h"
#include "shell/promotion/PromoteUIManager.h"
#include "shell/promotion/PromoteUIScript.h"
#include "shell/promotion/TableItemScript.h"
#include "shell/promotion/VideoPlayPanel.h"
#include "shell/promotion/ui/PageIndicator.h"
#include "shell/promotion/ui/PageView.h"
#include "shell/widgets/AdvancedImage.h"
#include "shell/widgets/ExtendImage.h"
#include "shell/widgets/ExtendRawImage.h"
#include "shell/widgets/RoundCornerRawImage.h"
#include "shell/widgets/WebImage.h"
#include "shell/widgets/FloatingImage.h"
#include "shell/widgets/FocusInputFields.h"
#include "shell/widgets/SafeAreaUi.h"
#include "shell/widgets/SortLayerHelperScript.h"

// Has no once-only guard, unlike RegisterShellTypes: a call passes the whole set of classes to the
// given list. Order matters where a class names another as its base, so a derived class goes below
// its base.
void AddShellClasses(engine::lua::ClassList& classes) {
    // Panels: the base first, so that each panel names it as its base.
    classes.Add<BasePanel>("BasePanel");
    classes.Add<ClaimCoinScript>("ClaimCoinScript");
    // RegisterShellTypes has no line for this manager; like the other managers added here, it is
    // offered to scripts but not registered there as a component.
    classes.Add<ClaimCoinManager>("ClaimCoinManager");
    classes.Add<ParentControlScript>("ParentControlScript");
    classes.Add<ParentControlManager>("ParentControlManager");
    classes.Add<ShowNotifyScript>("ShowNotifyScript");
    classes.Add<ShowNotifyManager>("ShowNotifyManager");
    classes.Add<IconTextButton>("IconTextButton");
    classes.Add<ViewScreenPhotoScript>("ViewScreenPhotoScript");
    classes.Add<ViewScreenPhotoManager>("ViewScreenPhotoManager");
    classes.Add<LoadFromAlbumScript>("LoadFromAlbumScript");
    classes.Add<LoadFromAlbumManager>("LoadFromAlbumManager");
    // The settings panel and its factory.
    classes.Add<GameSettingPanelScript>("GameSettingPanelScript");
    classes.Add<GameSettingManager>("GameSettingManager");
    // The rate-us prompt.
    classes.Add<FiveStarRateScript>("FiveStarRateScript");
    // The daily bonus panel and its factory.
    classes.Add<TAVRO::MODULE::DailyBonus::DailyBonusMainScript>("TAVRO.MODULE.DailyBonus.DailyBonusMainScript");
    // Dots stand in for the C++ scope operator, so the script name follows the full namespace.
    classes.Add<TAVRO::MODULE::DailyBonus::DailyBonusManager>("TAVRO.MODULE.DailyBonus.DailyBonusManager");
    // The cross-promotion client and its view records.
    classes.Add<MoreGame::PromoteManager>("MoreGame.PromoteManager");
    // This record and the two after it are added for scripts alone; none has a component
    // registration below.
    classes.Add<MoreGame::DisplayModel>("MoreGame.DisplayModel");
    classes.Add<MoreGame::DisplayInterstitialModel>("MoreGame.DisplayInterstitialModel");
    classes.Add<MoreGame::InterstitialDataModel>("MoreGame.InterstitialDataModel");
    // The launch screen and the scene loader.
    classes.Add<LaunchSceneScript>("LaunchSceneScript");
    // WaitForLoading and Loading appear just in this list, whereas LaunchSceneScript is also
    // registered as a component.
    classes.Add<WaitForLoading>("WaitForLoading");
    classes.Add<Loading>("Loading");
    // The more-games entries, the more-games page, its banner pager and its dots.
    classes.Add<MoreGame::EmbededMoreGameScript>("MoreGame.EmbededMoreGameScript");
    classes.Add<MoreGame::IconScript>("MoreGame.IconScript");
    classes.Add<MoreGame::NativeCachedFile>("MoreGame.NativeCachedFile");
    // This class lies outside the MoreGame namespace, so its name has no prefix, unlike its
    // neighbours.
    classes.Add<MoreGameButtonScript>("MoreGameButtonScript");
    classes.Add<MoreGame::PromoteUIScript>("MoreGame.PromoteUIScript");
    classes.Add<MoreGame::BannerItemScript>("MoreGame.BannerItemScript");
    classes.Add<MoreGame::TableItemScript>("MoreGame.TableItemScript");
    classes.Add<MoreGame::UI::PageView>("MoreGame.UI.PageView");
    classes.Add<MoreGame::UI::PageIndicator>("MoreGame.UI.PageIndicator");
}

void RegisterShellTypes() {
    // A function-local static runs the lambda on the first call and not again once it has
    // completed; the language also makes concurrent first calls wait. If a registration throws,
    // the static stays uninitialised and the next call starts again from the top.
    static const bool registered = [] {
        engine::ComponentRegistry::Register<AdvancedImage>("AdvancedImage");
        // No name is passed here: it is left to the class's own RegisterType, whereas the direct
        // Register calls in this function give it as a string.
        BasePanel::RegisterType();
        ClaimCoinScript::RegisterType();
        ParentControlScript::RegisterType();
        ShowNotifyScript::RegisterType();
        IconTextButton::RegisterType();
        ViewScreenPhotoScript::RegisterType();
        LoadFromAlbumScript::RegisterType();
        GameSettingPanelScript::RegisterType();
        FiveStarRateScript::RegisterType();
        // The daily bonus's day items and finger.
        TAVRO::MODULE::DailyBonus::BonusItemScript::RegisterType();
        // The day items and the finger have no entry in the script list; DailyBonusMainScript is
        // in both lists.
        TAVRO::MODULE::DailyBonus::FingerHintScript::RegisterType();
        TAVRO::MODULE::DailyBonus::DailyBonusMainScript::RegisterType();
        // UI behaviours placed in templates; scripts do not reach them.
        engine::ComponentRegistry::Register<TAVRO::MODULE::FloatingImage>("FloatingImage");
        // The strings given to Register carry no namespace, so they share one flat set: a class of
        // the same short name from another namespace would need a different string.
        engine::ComponentRegistry::Register<TAVRO::MODULE::SafeAreaUi>("SafeAreaUi");
        engine::ComponentRegistry::Register<TAVRO::MODULE::SortLayerHelperScript>("SortLayerHelperScript");
        engine::ComponentRegistry::Register<FocusInputFields>("FocusInputFields");
        // The launch and loading scenes' presenters.
        LaunchSceneScript::RegisterType();
        // Of these three presenters, LaunchSceneScript alone is also in the script list.
        LoadingSceneScript::RegisterType();
        LoadingManager::RegisterType();
        // The partner game list and the native-ad overlay: placed by templates, not reached by scripts.
        PromotionItemManager::RegisterType();
        PromotionGameItem::RegisterType();
        PromotionGameButton::RegisterType();
        PromotionGameUI::RegisterType();
        NativeAdUI::RegisterType();
        // The more-games entries, the more-games page, its banner pager and its dots.
        engine::ComponentRegistry::Register<MoreGame::EmbededMoreGameScript>("EmbededMoreGameScript");
        // The same class goes by two names: IconScript for the component registry and
        // MoreGame.IconScript in the script list. Renaming one leaves the other as it was.
        engine::ComponentRegistry::Register<MoreGame::IconScript>("IconScript");
        engine::ComponentRegistry::Register<MoreGameButtonScript>("MoreGameButtonScript");
        // Registered as a component only; other code gets at these buttons through the hook set
        // below, which hands out their scene objects.
        engine::ComponentRegistry::Register<MoreGameBigButton>("MoreGameBigButton");
        engine::ComponentRegistry::Register<MoreGame::PromoteUIScript>("PromoteUIScript");
        engine::ComponentRegistry::Register<MoreGame::BannerItemScript>("BannerItemScript");
        engine::ComponentRegistry::Register<MoreGame::TableItemScript>("TableItemScript");
        engine::ComponentRegistry::Register<MoreGame::UI::PageView>("PageView");
        engine::ComponentRegistry::Register<MoreGame::UI::PageIndicator>("PageIndicator");
        // The ad arbitration learns from the entries which big more-games buttons are on screen.
        MoreGame::PromoteUIManager::findVisibleBigMoreGame = [] {
            // The hook captures nothing, so it stays valid after this function returns. It builds
            // a new vector at each call from the buttons visible at that moment. The vector does
            // not own the objects, so a caller should use the pointers before the scene can
            // destroy them. This hook is not in place until RegisterShellTypes has run.
            std::vector<engine::SceneObject*> objects;
            // Relies on GetAllVisibleBigMoreGame giving non-null buttons. Order and duplicates
            // carry over: two buttons give two objects, and no buttons give an empty vector.
            for (MoreGameBigButton* button : MoreGame::EmbededMoreGameScript::GetAllVisibleBigMoreGame())
                objects.push_back(button->gameObject());
            return objects;
        };
        // Rounded, web and extended images.
        engine::ComponentRegistry::Register<RoundCornerRawImage>("RoundCornerRawImage");
        // The four image types of this group, like AdvancedImage at the top, have no entry in the
        // script list.
        engine::ComponentRegistry::Register<WebImage>("WebImage");
        engine::ComponentRegistry::Register<ExtendImage>("ExtendImage");
        engine::ComponentRegistry::Register<ExtendRawImage>("ExtendRawImage");
        // The own interstitials' screens.
        MoreGame::InterstitialPicPanel::RegisterType();
        // These screens are registered as components only; the script list has the interstitial
        // data records but not the panels.
        MoreGame::InterstitialVideoPanel::RegisterType();
        MoreGame::VideoPlayPanel::RegisterType();
        MoreGame::FinalPanel::RegisterType();
        // The value just gives the static something to hold; what counts is that the lambda ran to
        // its end.
        return true;
    }();
    (void)registered;
}

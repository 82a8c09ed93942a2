// Banner, full-screen and feed-list ads, reward videos, the more-games page and native ads, and rating.
#include "core/bridge/BridgeText.h"
#include "core/bridge/ZNUtils.h"
#include "core/bridge/ZNUtilsState.h"
#include "core/services/PromotionHooks.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

// Turns requests for ads, reward videos, more games, native ads and rating into an action code
// plus one text parameter for the host. Requests go out through CallAction_Void, and questions
// through CallAction_Retstr or AnswerIs. Field order and separator belong to each action and
// fields are joined unescaped, so both must match what the host reads. Reward videos also keep
// state in ZNState: the key stored when a video is played is the one the host's later callbacks
// unlock and report. BindAds exposes these methods and their constants to scripts.
std::string Join(std::initializer_list<std::string> parts, const std::string& separator) {
    std::string out;
    bool first = true;
    for (const std::string& p : parts) {
        // The separator goes before each part except the first, so an empty part still keeps its
        // place: "a", "" and "b" with "," give "a,,b". The host can therefore count on field
        // positions.
        if (!first) out += separator;
        out += p;
        first = false;
    }
    return out;
}

// Builds a one-character text. std::to_string would turn the char into its number instead, 'A'
// into "65".
std::string Char(char c) { return std::string(1, c); }

} // namespace

// ---- banner and full-screen ads ----

void ZNUtils::ShowAds(const std::string& adsId, char adSize, int x, int y) {
    // The ad id is the sixth of eight fields, after the size, the position and two fixed zeros.
    // Size 'B' at 0, 10 with id "id7" gives "B,0,10,0,0,id7,0,0".
    CallAction_Void(_ACTION_VOID_SHOW_ADS,
                    Join({Char(adSize), std::to_string(x), std::to_string(y), "0", "0", adsId, "0", "0"}, ","));
}
void ZNUtils::HideAds() { CallAction_Void(_ACTION_VOID_HIDE_ADS, ""); }
bool ZNUtils::IsAdsVisible() { return AnswerIs(_ACTION_RETSTR_ADS_VISIBLE, "", ACTION_RESULT_YES); }
bool ZNUtils::IsAdsReallyVisible() { return AnswerIs(_ACTION_RETSTR_ADS_REALLY_VISIBLE, "", ACTION_RESULT_YES); }
// The size travels as a single character, and the answer goes through the position parser, which
// is why a size comes back as a Vector2.
engine::Vector2 ZNUtils::GetAdsRealSize(char adSize) {
    return ParsePositionString(CallAction_Retstr(_ACTION_RETSTR_GET_ADS_REAL_SIZE, Char(adSize)));
}
void ZNUtils::PrepareAdsFullScreen(const std::string& interstitialId) {
    CallAction_Void(_ACTION_VOID_PREPARE_ADS_FULLSCREEN, interstitialId);
}
void ZNUtils::ShowAdsFullScreen() { CallAction_Void(_ACTION_VOID_SHOW_ADS_FULLSCREEN, ""); }
// Expects the literal "1", as the reward video check does, while the banner visibility questions
// compare with ACTION_RESULT_YES.
bool ZNUtils::IsInterstitialReady() { return AnswerIs(ACTION_RETSTR_INTERSTITIAL_READY, "", "1"); }
void ZNUtils::SetUseReplacementInterstitial(bool use) {
    CallAction_Void(_ACTION_VOID_USE_REPLACEMENT_INTERSTITIAL, BridgeText::Flag(use));
}
void ZNUtils::ShowChartboost(ChartboostLocation location) {
    // The location is sent as its number, so reordering the enumerators would change what the host
    // receives.
    CallAction_Void(ACTION_VOID_CHARTBOOST, std::to_string(static_cast<int>(location)));
}

void ZNUtils::ShowChartboostOnPlayButton() {
    // A refused click leaves both the played flag and the stored first-play mark as they were.
    if (!CanClick("playClick", 3)) return;
    ZNUtilsState& s = ZNState();
    // Runs before the mark is cleared below, so the very first play does not set the flag. A
    // missing preference reads as 1, which counts as first play; the flag is set by the next
    // accepted click, when the stored value is 0.
    if (!s.mIsShowChartboostOnPlayButtonPlayed && engine::PlayerPrefs::GetInt(PREF_FIRST_PLAY, 1) != 1)
        s.mIsShowChartboostOnPlayButtonPlayed = true;
    if (engine::PlayerPrefs::GetInt(PREF_FIRST_PLAY, 1) == 1) {
        engine::PlayerPrefs::SetInt(PREF_FIRST_PLAY, 0);
        // Saved at once, so the cleared mark does not depend on a later save.
        engine::PlayerPrefs::Save();
    }
}

void ZNUtils::ChartboostParentControlPass(bool didPass) {
    CallAction_Void(_ACTION_VOID_CB_PARENTCONTROL_RESULT, BridgeText::Flag(didPass));
}
void ZNUtils::ShowFeedList(float x, float y, float width, float height) {
    // The four floats are separated by "|||", not by the comma that the banner uses.
    CallAction_Void(_ACTION_VOID_SHOW_FEEDLIST, Join({BridgeText::Fixed(x), BridgeText::Fixed(y),
                                                      BridgeText::Fixed(width), BridgeText::Fixed(height)},
                                                     "|||"));
}
void ZNUtils::HideFeedList() { CallAction_Void(_ACTION_VOID_HIDE_FEEDLIST, ""); }
void ZNUtils::setGDPRAdsConsent(bool consent) { CallAction_Void(_ACTION_VOID_GDPR_AD_STATUS, BridgeText::Flag(consent)); }

ZNUtils::GDPRConsentStatus ZNUtils::GetGDPRAdsConsent() {
    // CallAction_Retstr also gives an empty text when the host call yields no value, so that case
    // ends as SDK_NOT_INITIALIZED too.
    std::string answer = CallAction_Retstr(_ACTION_RETSTR_GDPR_CONSENT, "");
    // No answer means nobody was asked: consent that nobody gave is never reported.
    if (answer.empty() || answer == "00" || answer == "01") return GDPRConsentStatus::SDK_NOT_INITIALIZED;
    if (answer == "10") return GDPRConsentStatus::NO_USER_CONSENT;
    // Reached by every answer not matched above: "11", but also any other text. A new host answer
    // with another meaning needs its own test before this line.
    return GDPRConsentStatus::HAS_USER_CONSENT;
}

void ZNUtils::setMaxUserID(const std::string& userID) { CallAction_Void(_ACTION_VOID_SET_MAX_USERID, userID); }

// ---- reward videos ----

bool ZNUtils::IsGetFreeRewardVideoReady(bool, const std::string& getFreeLockKey) {
    // Only the key is sent. The unnamed bool stays in the signature but has no influence on the
    // result.
    return AnswerIs(ACTION_RETSTR_ADCOLONY_IS_READY, getFreeLockKey, "1");
}

void ZNUtils::PlayGetFreeRewardVideo(const std::string& getFreeLockKey, bool removeThisGetFreeUnlocked) {
    // Stored before the host is called, because the start, stop and reward callbacks take the key
    // from here and not from the host's answer. There is one slot, so the next play replaces it.
    ZNState().s_lastWatchGetFreeLockKey = getFreeLockKey;
    // Drops an earlier unlock before the video begins, so a mark found afterwards comes from a new
    // reward. With false, an old unlock survives even if this video earns nothing.
    if (removeThisGetFreeUnlocked) SetGetFreeUnlocked(getFreeLockKey, false);
    CallAction_Void(ACTION_VOID_ADCOLONY_PLAY_VIDEO, getFreeLockKey);
}

bool ZNUtils::IsGetFreeUnlocked(const std::string& getFreeLockKey) {
    auto& marks = ZNState().s_getFreeUnlockedMap;
    // Uses find rather than the index operator, so asking about an unknown key adds no entry. An
    // unknown key and one stored as false both read as locked.
    auto it = marks.find(getFreeLockKey);
    return it != marks.end() && it->second;
}
void ZNUtils::SetGetFreeUnlocked(const std::string& getFreeLockKey, bool unlocked) {
    // Locking stores false instead of erasing the entry; ClearGetFreeUnlocked is what empties the
    // map.
    ZNState().s_getFreeUnlockedMap[getFreeLockKey] = unlocked;
}
void ZNUtils::ClearGetFreeUnlocked() { ZNState().s_getFreeUnlockedMap.clear(); }
// The key is not reset when a video ends, so it still names the last video played until another
// play or an assignment replaces it.
std::string ZNUtils::GetLastRewardVideoLockKey() { return ZNState().s_lastWatchGetFreeLockKey; }

// ---- more games, native ads, award and parents ----

void ZNUtils::ShowMoreGameButton(int x, int y, int w, int h, const std::string& thisAppId, const std::string& defUrl,
                                 char textColor, bool clickCallback) {
    // The field order differs from the parameter order: the text colour comes fifth, before the
    // app id and the url. For example, "10,20,100,40,W,app1,url1" is followed by the callback
    // flag.
    CallAction_Void(_ACTION_VOID_MOREGAME_SHOW_BUTTON,
                    Join({std::to_string(x), std::to_string(y), std::to_string(w), std::to_string(h), Char(textColor),
                          thisAppId, defUrl, BridgeText::Flag(clickCallback)},
                         ","));
}
void ZNUtils::HideMoreGameButton() { CallAction_Void(_ACTION_VOID_MOREGAME_HIDE_BUTTON, ""); }
void ZNUtils::UpdateMoreGameData(const std::string& thisAppId) {
    // The id must be the third field, after an empty one and a "0": "app1" is sent as ",0,app1".
    CallAction_Void(_ACTION_VOID_MOREGAME_UPDATE, ",0," + thisAppId);
}
void ZNUtils::ShowMoreGameDialog(const std::string& thisAppId, const std::string& defUrl) {
    CallAction_Void(_ACTION_VOID_MOREGAME_SHOW_DIALOG, thisAppId + "," + defUrl);
}
// Everything except "0" counts as enabled, including the empty text that stands for no answer.
// This is the reverse of the AnswerIs questions, which need a specific reply.
bool ZNUtils::IsMoreGameEnabled() { return CallAction_Retstr(_ACTION_RETSTR_GET_MOREGAME_ENABLED, "") != "0"; }
// Sends the same code that HandleActionCallback accepts when it comes back, and there it raises no
// event.
void ZNUtils::RequestMoreGameData() { CallAction_Void(_ACTION_VOID_CALLBACK_MOREGAME_DATA_READY, ""); }
void ZNUtils::SetMoreGameDialogClickCallbackEnabled(bool enabled) {
    CallAction_Void(_ACTION_VOID_MOREGAME_DIALOG_SET_CLICK_CALLBACK, BridgeText::Flag(enabled));
}
void ZNUtils::MoreGameDialogClickContinue() { CallAction_Void(_ACTION_VOID_MOREGAME_DIALOG_CLICK_CONTINUE, ""); }
void ZNUtils::ReportMoreGameShow(const std::string& param) { CallAction_Void(_ACTION_VOID_MOREGAME_BUTTON_SHOW, param); }
void ZNUtils::ReportMoreGameClick(const std::string& param) {
    CallAction_Void(_ACTION_VOID_MOREGAME_BUTTON_CLICK, param);
}
void ZNUtils::InitPromote() { PromotionHooks::DoInit(); }
void ZNUtils::NavigateToMiniGame(const std::string& packageId) { CallAction_Void(ACTION_VOID_TO_MINIGAME, packageId); }
std::string ZNUtils::GetNativeAdInfo() { return CallAction_Retstr(ACTION_RETSTR_GET_NATIVE_AD_INFO, ""); }
// Returns nothing, unlike GetNativeAdInfo, which waits for the text. HandleActionCallback has no
// case under this name, so an answer with this code goes on to last_callback_delegate.
void ZNUtils::TryGetNativeAdInfo() { CallAction_Void(ACTION_VOID_CALLBACK_GET_NATIVE_AD_INFO, ""); }
void ZNUtils::ReportNativeAdShow(const std::string& nativeAdId) {
    CallAction_Void(ACTION_VOID_REPORT_NATIVE_AD_SHOW, nativeAdId);
}
void ZNUtils::ReportNativeAdClick(const std::string& nativeAdId) {
    CallAction_Void(ACTION_VOID_REPORT_NATIVE_AD_CLICK, nativeAdId);
}
void ZNUtils::ShowAwardDialog(const std::string& thisAppId, const std::string& url) {
    // This dialog and the one for parents separate id and url with "|", whereas ShowMoreGameDialog
    // uses a comma.
    CallAction_Void(ACTION_VOID_AWARD_SHOW_DIALOG, thisAppId + "|" + url);
}
void ZNUtils::ShowForParentDialog(const std::string& thisAppId, const std::string& url) {
    CallAction_Void(_ACTION_VOID_FORPARENTS_SHOW_DIALOG, thisAppId + "|" + url);
}

// ---- rating ----

void ZNUtils::CallRating(bool prompt, const std::string& title, const std::string& msg, const std::string& rateUrl,
                         bool bnewVersionRateAgain) {
    // The prompt flag selects only the action; the four fields are the same for both, so the
    // title, message and url keep their positions.
    CallAction_Void(prompt ? _ACTION_VOID_RATE_PROMPT : _ACTION_VOID_RATE_CHECK_ONSTARTUP,
                    Join({title, msg, rateUrl, BridgeText::Flag(bnewVersionRateAgain)}, ","));
}
void ZNUtils::CheckRatingOnStartup(const std::string& title, const std::string& msg, const std::string& rateUrl,
                                   bool bnewVersionRateAgain) {
    CallRating(false, title, msg, rateUrl, bnewVersionRateAgain);
}
void ZNUtils::PromptForRating(const std::string& title, const std::string& msg, const std::string& rateUrl,
                              bool bnewVersionRateAgain) {
    CallRating(true, title, msg, rateUrl, bnewVersionRateAgain);
}
void ZNUtils::FirstTimeRating(const std::string& title, const std::string& msg, const std::string& rateUrl) {
    // Same request as CheckRatingOnStartup with bnewVersionRateAgain set to false.
    CallRating(false, title, msg, rateUrl, false);
}
void ZNUtils::SetRateClickCallbackEnabled(bool enabled) {
    CallAction_Void(_ACTION_VOID_RATE_SET_CLICK_CALLBACK, BridgeText::Flag(enabled));
}
// The two leading commas stand for an empty title and message, which keeps the url in third place
// as in CallRating: "url1" becomes ",,url1".
void ZNUtils::RateDoRating(const std::string& rateUrl) { CallAction_Void(_ACTION_VOID_RATE_DO_RATING, ",," + rateUrl); }

// ---- scripts ----

void ZNUtils::BindAds(engine::lua::ClassBuilder<ZNUtils>& c) {
    // Scripts find these values by the quoted names, so renaming a C++ constant is harmless to
    // them while changing the text is not.
    c.Constant("ADSIZE_BANNER", ADSIZE_BANNER);
    c.Constant("ADSIZE_IAB_MRECT", ADSIZE_IAB_MRECT);
    c.Constant("ADSIZE_IAB_BANNER", ADSIZE_IAB_BANNER);
    c.Constant("ADSIZE_IAB_LEADERBOARD", ADSIZE_IAB_LEADERBOARD);
    c.Constant("ADSIZE_BANNER_AUTO", ADSIZE_BANNER_AUTO);
    c.Constant("ADPOS_X_LEFT", ADPOS_X_LEFT);
    c.Constant("ADPOS_X_CENTER", ADPOS_X_CENTER);
    c.Constant("ADPOS_Y_TOP", ADPOS_Y_TOP);
    c.Constant("ADPOS_Y_BOTTOM", ADPOS_Y_BOTTOM);
    c.Constant("ADWH_AUTO", ADWH_AUTO);
    c.Constant("ADWH_FULLSCREEN", ADWH_FULLSCREEN);
    c.Constant("MOREGAME_BUTTON_POS_X_RIGHT", MOREGAME_BUTTON_POS_X_RIGHT);
    c.Constant("MOREGAME_BUTTON_POS_Y_BOTTOM", MOREGAME_BUTTON_POS_Y_BOTTOM);
    c.Constant("MOREGAME_TEXT_HIDE", MOREGAME_TEXT_HIDE);
    c.Constant("MOREGAME_TEXT_COLOR_WHITE", MOREGAME_TEXT_COLOR_WHITE);
    c.Constant("MOREGAME_TEXT_COLOR_BLACK", MOREGAME_TEXT_COLOR_BLACK);
    // The pairs are written out by hand. An enumerator added to the C++ type stays unknown to
    // scripts until it is listed here as well.
    c.Enum<ChartboostLocation>("ChartboostLocation", {{"Default", ChartboostLocation::Default},
                                                      {"Startup", ChartboostLocation::Startup},
                                                      {"HomeScreen", ChartboostLocation::HomeScreen},
                                                      {"LevelComplete", ChartboostLocation::LevelComplete}});
    c.Enum<GDPRConsentStatus>("GDPRConsentStatus",
                              {{"SDK_NOT_INITIALIZED", GDPRConsentStatus::SDK_NOT_INITIALIZED},
                               {"HAS_USER_CONSENT", GDPRConsentStatus::HAS_USER_CONSENT},
                               {"NO_USER_CONSENT", GDPRConsentStatus::NO_USER_CONSENT}});

    c.Static("ShowAds", &ZNUtils::ShowAds);
    c.Static("HideAds", &ZNUtils::HideAds);
    c.Static("IsAdsVisible", &ZNUtils::IsAdsVisible);
    c.Static("IsAdsReallyVisible", &ZNUtils::IsAdsReallyVisible);
    c.Static("GetAdsRealSize", &ZNUtils::GetAdsRealSize);
    c.Static("PrepareAdsFullScreen", &ZNUtils::PrepareAdsFullScreen);
    c.Static("ShowAdsFullScreen", &ZNUtils::ShowAdsFullScreen);
    c.Static("IsInterstitialReady", &ZNUtils::IsInterstitialReady);
    c.Static("SetUseReplacementInterstitial", &ZNUtils::SetUseReplacementInterstitial);
    c.Static("ShowChartboost", &ZNUtils::ShowChartboost);
    c.Static("ShowChartboostOnPlayButton", &ZNUtils::ShowChartboostOnPlayButton);
    c.Static("ChartboostParentControlPass", &ZNUtils::ChartboostParentControlPass);
    c.Static("ShowFeedList", &ZNUtils::ShowFeedList);
    c.Static("HideFeedList", &ZNUtils::HideFeedList);
    c.Static("setGDPRAdsConsent", &ZNUtils::setGDPRAdsConsent);
    c.Static("GetGDPRAdsConsent", &ZNUtils::GetGDPRAdsConsent);
    c.Static("setMaxUserID", &ZNUtils::setMaxUserID);

    // The bound signature keeps the ignored bool, so scripts have to pass the key as the second
    // argument.
    c.Static("IsGetFreeRewardVideoReady", &ZNUtils::IsGetFreeRewardVideoReady);
    c.Static("PlayGetFreeRewardVideo", &ZNUtils::PlayGetFreeRewardVideo);
    c.Static("IsGetFreeUnlocked", &ZNUtils::IsGetFreeUnlocked);
    c.Static("SetGetFreeUnlocked", &ZNUtils::SetGetFreeUnlocked);
    c.Static("ClearGetFreeUnlocked", &ZNUtils::ClearGetFreeUnlocked);
    c.Static("GetLastRewardVideoLockKey", &ZNUtils::GetLastRewardVideoLockKey);

    c.Static("ShowMoreGameButton", &ZNUtils::ShowMoreGameButton);
    c.Static("HideMoreGameButton", &ZNUtils::HideMoreGameButton);
    c.Static("UpdateMoreGameData", &ZNUtils::UpdateMoreGameData);
    c.Static("ShowMoreGameDialog", &ZNUtils::ShowMoreGameDialog);
    c.Static("IsMoreGameEnabled", &ZNUtils::IsMoreGameEnabled);
    c.Static("RequestMoreGameData", &ZNUtils::RequestMoreGameData);
    c.Static("SetMoreGameDialogClickCallbackEnabled", &ZNUtils::SetMoreGameDialogClickCallbackEnabled);
    c.Static("MoreGameDialogClickContinue", &ZNUtils::MoreGameDialogClickContinue);
    c.Static("ReportMoreGameShow", &ZNUtils::ReportMoreGameShow);
    c.Static("ReportMoreGameClick", &ZNUtils::ReportMoreGameClick);
    c.Static("ShowMoreGame", &ZNUtils::ShowMoreGame);
    c.Static("HideMoreGame", &ZNUtils::HideMoreGame);
    c.Static("ShowPromoteInter", &ZNUtils::ShowPromoteInter);
    c.Static("InitPromote", &ZNUtils::InitPromote);
    c.Static("NavigateToMiniGame", &ZNUtils::NavigateToMiniGame);
    c.Static("GetNativeAdInfo", &ZNUtils::GetNativeAdInfo);
    c.Static("TryGetNativeAdInfo", &ZNUtils::TryGetNativeAdInfo);
    c.Static("ReportNativeAdShow", &ZNUtils::ReportNativeAdShow);
    c.Static("ReportNativeAdClick", &ZNUtils::ReportNativeAdClick);
    c.Static("ShowAwardDialog", &ZNUtils::ShowAwardDialog);
    c.Static("ShowForParentDialog", &ZNUtils::ShowForParentDialog);

    // CallRating itself is not bound here; scripts choose between prompt and start-up check
    // through these wrappers.
    c.Static("CheckRatingOnStartup", &ZNUtils::CheckRatingOnStartup);
    c.Static("PromptForRating", &ZNUtils::PromptForRating);
    c.Static("FirstTimeRating", &ZNUtils::FirstTimeRating);
    c.Static("SetRateClickCallbackEnabled", &ZNUtils::SetRateClickCallbackEnabled);
    c.Static("RateDoRating", &ZNUtils::RateDoRating);
}

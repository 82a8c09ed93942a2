#pragma once
// The native bridge: every request to the Android host layer is a numbered action with one text parameter,
// sent through one of three static Java methods, and every late answer comes back as one text message to the
// app root object, which hands it to Native_Callback. On top of the calls sit the small services the rest of
// the app uses: device facts, network state, ads and reward videos, more games, rating, sharing, dialogs,
// permissions and the store product list.
//
// Everything is static and runs on the main thread. The state (remembered callback, sources, caches, events)
// belongs to the current run; the first-run marks live in the preferences store.
//
// The source is split by concern: ZNUtilsCalls.cpp (calls and answer dispatch), ZNUtilsDevice.cpp (start,
// install marks, device facts, small utilities), ZNUtilsAds.cpp (ads, reward videos, more games, rating),
// ZNUtilsMedia.cpp (links, mail, sharing, dialogs, permissions, notifications), ZNUtilsStore.cpp (store
// product list); each concern binds its own members for scripts.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bridge/ZNUtilsActionCodes.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/Event.h"
#include "engine/storage/PlistValue.h"

class ZNUtils {
public:
    // ---- delegate types (all multicast, invoked synchronously) ----
    using OnActionCallbackDelegate = std::function<void(int callbackTag, const std::string& callbackValue)>;
    using RewardVideoCallbackDelegate = engine::Event<std::string /*getFreeLockKey*/, int /*rewarded*/>;
    using ShareResultCallbackDelegate = engine::Event<bool /*result*/, std::string /*msg*/>;
    using OfferwallCallbackDelegate = engine::Event<int /*credits*/>;
    using MoreGameButtonClickedCallbackDelegate = engine::Event<>;
    using MoreGameDialogClickedCallbackDelegate = engine::Event<>;
    using RateClickedCallbackDelegate = engine::Event<>;
    using ChartboostParentControlCallbackDelegate = engine::Event<>;

    // ---- answer vocabulary ----
#define ZN_DECLARE_ACTION(name, code) static constexpr int name = code;
    ZN_UTILS_ACTION_CODES(ZN_DECLARE_ACTION)
#undef ZN_DECLARE_ACTION
    static inline const std::vector<std::string> ACTION_MESSAGE_SEPARATOR{"#$#"};
    static constexpr const char* ACTION_RESULT_YES = "Y";
    static constexpr const char* ACTION_RESULT_NO = "N";
    static constexpr const char* ACTION_RESULT_OK = "O";
    static constexpr const char* JAVA_CLASS = "zn.utils.KXLibraryAndroid";

    // ---- ad and more-games parameters ----
    static constexpr char ADSIZE_BANNER = '1';
    static constexpr char ADSIZE_IAB_MRECT = '2';
    static constexpr char ADSIZE_IAB_BANNER = '3';
    static constexpr char ADSIZE_IAB_LEADERBOARD = '4';
    static constexpr char ADSIZE_BANNER_AUTO = '5';
    static constexpr int ADPOS_X_LEFT = -1;
    static constexpr int ADPOS_X_CENTER = -2;
    static constexpr int ADPOS_Y_TOP = -1;
    static constexpr int ADPOS_Y_BOTTOM = -2;
    static constexpr int ADWH_AUTO = 0;
    static constexpr int ADWH_FULLSCREEN = -1;
    static constexpr int MOREGAME_BUTTON_POS_X_RIGHT = -1;
    static constexpr int MOREGAME_BUTTON_POS_Y_BOTTOM = -1;
    static constexpr char MOREGAME_TEXT_HIDE = '0';
    static constexpr char MOREGAME_TEXT_COLOR_WHITE = '1';
    static constexpr char MOREGAME_TEXT_COLOR_BLACK = '2';
    // The host's answers to ACTION_RETSTR_GET_DEVICE_ORIENTATION.
    static constexpr const char* DEVICE_ORIENTATION_UNKNOWN = "0";
    static constexpr const char* DEVICE_ORIENTATION_FACEUP = "1";
    static constexpr const char* DEVICE_ORIENTATION_FACEDOWN = "2";
    static constexpr const char* DEVICE_ORIENTATION_LandscapeLeft = "3";
    static constexpr const char* DEVICE_ORIENTATION_LandscapeRight = "4";
    static constexpr const char* DEVICE_ORIENTATION_Portrait = "5";
    static constexpr const char* DEVICE_ORIENTATION_PortraitUpsideDown = "6";

    enum class ChartboostLocation { Default = 0, Startup = 1, HomeScreen = 2, LevelComplete = 3 };
    enum class GDPRConsentStatus { SDK_NOT_INITIALIZED = 0, HAS_USER_CONSENT = 1, NO_USER_CONSENT = 2 };
    enum class ReviewStatus { Uninitialized = -1, NotInReview = 0, InReview = 1 };

    // Preference keys.
    static constexpr const char* PREF_FIRST_RUN_AFTER_INSTALL = "isFirstRunAfterInstall";
    static constexpr const char* PREF_FIRST_RUN_AFTER_INSTALL2 = "isFirstRunAfterInstall2";
    static constexpr const char* PREF_NEW_NATIVE_VERSION = "IsNewTavroAndroidNativeVersion";
    static constexpr const char* PREF_FIRST_PLAY = "isFirstPlay";

    // ================================================================ calls and answer dispatch

    // A void call; logs "android_callaction_void: <action>, param:<param>" afterwards.
    static void CallAction_Void(int actiontype, const std::string& param);
    // A string call: the host's answer ("" when it answers nothing).
    static std::string CallAction_Retstr(int actiontype, const std::string& param);
    // A void call answered later by a message carrying callbackTag; callbackDelegate (empty included)
    // becomes the remembered callback before the call.
    static void CallAction_Void_Callback(int actiontype, int callbackTag, const std::string& param,
                                         OnActionCallbackDelegate callbackDelegate);

    // One answer message: tag, value and action code joined by "#$#".
    static void Native_Callback(const std::string& param);
    // The dispatch table; true when the action code is one it handles.
    static bool HandleActionCallback(int tag, const std::string& value, int action);
    // Sends a message by method name to every active scene object.
    static void Broadcast(const std::string& funcName, const std::any& param);
    static void Broadcast(const std::string& funcName);
    static void InvokeMoreGameEvent(bool isShow);

    // State read and written by scripts and the dispatcher.
    static const OnActionCallbackDelegate& last_callback_delegate();
    static std::string& adClickSource();
    static std::string& interstitialSource();
    static std::string& rewardedVideoSource();
    static std::string& s_lastWatchGetFreeLockKey();

    // Events raised by the dispatcher.
    static engine::Event<>& OnInterstitialStart();
    static engine::Event<>& OnInterstitialStop();
    static engine::Event<>& OnInterstitialFail();
    static engine::Event<int>& OnAdsClick();
    static engine::Event<>& OnFeedListShow();
    static engine::Event<>& OnFeedListHide();
    static engine::Event<>& OnBannerShow();
    static engine::Event<>& OnBannerHide();
    static engine::Event<>& OnMoreGameShow();
    static engine::Event<>& OnMoreGameHide();
    static MoreGameButtonClickedCallbackDelegate& OnMoreGameButtonClickedCallback();
    static MoreGameDialogClickedCallbackDelegate& OnMoreGameDialogClickedCallback();
    static RateClickedCallbackDelegate& OnRateClickedCallback();
    static ChartboostParentControlCallbackDelegate& OnChartboostParentControlCallback();
    static RewardVideoCallbackDelegate& OnGetFreeRewardVideoCallback();
    static RewardVideoCallbackDelegate& OnGetFreeRewardVideoStart();
    static RewardVideoCallbackDelegate& OnGetFreeRewardVideoClose();
    static OfferwallCallbackDelegate& OnOfferwallCallback();
    static engine::Event<>& OnShowGDPRDialog();
    static ShareResultCallbackDelegate& OnShareResultCallback();
    static engine::Event<bool>& OnRequestCameraPermissionCallback();

    // ================================================================ start and install facts

    // The scripts' start-up call; the two texts are not read.
    static void Start(const std::string& arg1, const std::string& arg2);
    static bool IsFirstRunAfterInstall();
    static void SetTavroNativeAndroidVersion(int version);
    static bool IsUseNewAndroidAdRule();
    static std::shared_ptr<ZNUtils> SharedInstance();
    static bool& s_started();

    // ================================================================ device and app facts

    static std::string GetThisAppVerName();
    static std::string GetAppBundleID();
    static std::string GetDeviceType();
    static std::string GetPlatformStoreName();
    static std::string GetChannelName();
    static std::string GetFerroltBIStyleDeviceType();
    static std::string GetDeviceOSFullname();
    static std::string GetDeviceUID();
    static std::string GetLocaleCountryCode();
    static bool IsIPhone() { return false; }
    static bool IsIPad() { return false; }
    static bool IsIPhone5() { return false; }
    static bool IsIosLowPerformanceDevice() { return false; }
    static bool IsIosLowPerformanceDeviceIPad2() { return false; }
    static bool IsIosLowPerformanceDeviceIPad2Mini1() { return false; }
    static bool IsIosRetina() { return false; }
    static bool HasIDFA() { return false; }
    static float getIOSDisplayScaleTimes() { return 1.0f; }
    static float GetDeviceOSVersion() { return 0.0f; }
    static bool IsAuditPackage() { return false; }
    static bool IsInReviewStatus() { return false; }
    static bool IsNetworkAvailable();
    static bool IsWifiNetworkAvailable();

    // ================================================================ banner and full-screen ads

    static void ShowAds(const std::string& adsId, char adSize, int x, int y);
    static void HideAds();
    static bool IsAdsVisible();
    static bool IsAdsReallyVisible();
    static engine::Vector2 GetAdsRealSize(char adSize);
    static void PrepareAdsFullScreen(const std::string& interstitialId);
    static void ShowAdsFullScreen();
    static bool IsInterstitialReady();
    static void SetUseReplacementInterstitial(bool use);
    static void ShowChartboost(ChartboostLocation location);
    static void ShowChartboostOnPlayButton();
    static void ChartboostParentControlPass(bool didPass);
    static void ShowFeedList(float x, float y, float width, float height);
    static void HideFeedList();
    static void setGDPRAdsConsent(bool consent);
    static GDPRConsentStatus GetGDPRAdsConsent();
    static void setMaxUserID(const std::string& userID);

    // ================================================================ reward videos

    static bool IsGetFreeRewardVideoReady(bool flag, const std::string& getFreeLockKey);
    static void PlayGetFreeRewardVideo(const std::string& getFreeLockKey, bool removeThisGetFreeUnlocked);
    static bool IsGetFreeUnlocked(const std::string& getFreeLockKey);
    static void SetGetFreeUnlocked(const std::string& getFreeLockKey, bool unlocked);
    static void ClearGetFreeUnlocked();
    static std::string GetLastRewardVideoLockKey();

    // ================================================================ more games, native ads, award and parents

    static void ShowMoreGameButton(int x, int y, int w, int h, const std::string& thisAppId, const std::string& defUrl,
                                   char textColor, bool clickCallback);
    static void HideMoreGameButton();
    static void UpdateMoreGameData(const std::string& thisAppId);
    static void ShowMoreGameDialog(const std::string& thisAppId, const std::string& defUrl);
    static bool IsMoreGameEnabled();
    static void RequestMoreGameData();
    static void SetMoreGameDialogClickCallbackEnabled(bool enabled);
    static void MoreGameDialogClickContinue();
    static void ReportMoreGameShow(const std::string& param);
    static void ReportMoreGameClick(const std::string& param);
    static void ShowMoreGame() {}
    static void HideMoreGame() {}
    static void ShowPromoteInter() {}
    static void InitPromote();
    static void NavigateToMiniGame(const std::string& packageId);
    static std::string GetNativeAdInfo();
    static void TryGetNativeAdInfo();
    static void ReportNativeAdShow(const std::string& nativeAdId);
    static void ReportNativeAdClick(const std::string& nativeAdId);
    static void ShowAwardDialog(const std::string& thisAppId, const std::string& url);
    static void ShowForParentDialog(const std::string& thisAppId, const std::string& url);

    // ================================================================ rating

    static void CallRating(bool prompt, const std::string& title, const std::string& msg, const std::string& rateUrl,
                           bool bnewVersionRateAgain);
    static void CheckRatingOnStartup(const std::string& title, const std::string& msg, const std::string& rateUrl,
                                     bool bnewVersionRateAgain);
    static void PromptForRating(const std::string& title, const std::string& msg, const std::string& rateUrl,
                                bool bnewVersionRateAgain);
    static void FirstTimeRating(const std::string& title, const std::string& msg, const std::string& rateUrl);
    static void SetRateClickCallbackEnabled(bool enabled);
    static void RateDoRating(const std::string& rateUrl);

    // ================================================================ links, mail, sharing, outside services

    static void OpenURL(const std::string& url, bool openInApp);
    static void SendEMail(const std::string& toAddress, const std::string& subject, const std::string& content,
                          const std::string& attachment);
    static void SendEMail(const std::string& allInOne);
    static void FacebookUploadPhoto(const std::string& photoFileName, const std::string& description,
                                    const std::string& facebookId);
    static void SharePhoto(const std::string& photoFileName, const std::string& description,
                           const std::string& facebookId);
    static void RichSharePhoto(const std::string& photoFileName, const std::string& description, const std::string& URL,
                               const std::string& hashTag);
    static void UmengEvent(const std::string& eventId, const std::vector<std::string>& values);
    static void GameCenterLogin();
    static void GameCenterShowLeaderBoard();
    static void GameCenterShowAchievement();
    static void GameCenterSubmitScore(std::int64_t score, const std::string& category);
    static void GameCenterSubmitAchievement(float percent, const std::string& achievement);
    static void PlayUIImpactFeedback(int type);
    static void ShowHuaweiSignInButton();
    static void HideHuaweiSignInButton();
    static void ShowOfferwall();
    static void CheckOfferwallRewardOnStartup();
    static bool IsOfferwallReady();
    static int GetOnOfferwallCallbackInvokeListCount();

    // ================================================================ native dialogs and the camera view

    static void ShowMessageBox(const std::string& titleAndMessage);
    static void ShowMessageBox(const std::string& title, const std::string& message);
    static void ShowMessageBoxYesNo(const std::string& titleAndMessage, int callbackTag,
                                    OnActionCallbackDelegate callbackDelegate);
    static void ShowMessageBoxYesNo(const std::string& title, const std::string& message, int callbackTag,
                                    OnActionCallbackDelegate callbackDelegate);
    static void ShowARCamera(int callbackTag, const std::string& topFileName, bool topTouchAble, bool topFullscreen,
                             bool bgTouchAble, bool bgFullscreen, OnActionCallbackDelegate callbackDelegate,
                             bool cameraFrame, const std::string& otherParams);

    // ================================================================ permissions and notifications

    static bool CheckPermission(const std::string& permission);
    static void RequestCameraPermission();
    static void RegisterNotification();
    static void ClearAllLocalNotifications();
    static void AddLocalNotification(const std::string&, float, bool, const std::string&) {}
    static void AddCommonLocalNotifications(const std::string&, const std::string&, const std::string&) {}

    // ================================================================ store product list

    // The entries (dictionaries) of "productInfo.plist", read once per run and kept for it: the persistent
    // folder's "Data/Raw/store/" copy, else its "store/" copy, else the shipped data folder's "store/" one,
    // XML or binary. Null while no readable list was found (the next call tries again).
    static const engine::PlistArray* GetProductInfoList();
    // The "productPrice" of the first entry whose "productID" is iapId; "Unknown" without a list or entry.
    static std::string GetProductPriceByIapId(const std::string& iapId);

    // ================================================================ small utilities

    static bool CanClick(const std::string& key, float t);
    static bool CanClick(float t);
    // 32 upper-case hex digits of the MD5 of the text in 7-bit ASCII (other characters hash as "?").
    static std::string Md5(const std::string& text);
    static std::string GetSystemYMDHMS();
    static std::string GetSystemYMD();
    static int RandomInt(int count);
    static std::string getRandomString(const std::string& text);

    // ================================================================ per-frame step of the app root

    static void LateUpdateAppendWatermark();

    static void Bind(engine::lua::ClassBuilder<ZNUtils>& c);

private:
    static void BindCalls(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindDevice(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindAds(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindMedia(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindStore(engine::lua::ClassBuilder<ZNUtils>& c);

    // Stores the native-version mark when the host accepts the version; true when it stored it.
    static bool StoreNativeVersionMark(int version);
    // A string call compared with one fixed answer.
    static bool AnswerIs(int actiontype, const std::string& param, const char* expected);
};

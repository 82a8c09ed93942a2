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
#include "core/bridge/ZNUtilsEvents.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/Event.h"
#include "engine/storage/PlistValue.h"

// Screenshots, album, watermark and files; geometry, math and scene objects.
#include <array>
#include <optional>

#include "core/services/CryptUtilsTextEncoding.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

template <class T>
class BetterList;

namespace engine {
class Camera;
class MeshCollider;
class RenderTexture;
class SceneObject;
class Shader;
class Texture2D;
} // namespace engine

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
#define ZN_DECLARE_EVENT(type, name) static type& name();
    ZN_UTILS_EVENTS(ZN_DECLARE_EVENT)
#undef ZN_DECLARE_EVENT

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

    // ================================================================ screenshots, album and watermark
    // One last screenshot for the whole process: the capture target the camera renders into, the picture read
    // back from it (or loaded from a file) and, for a loaded one, the file it came from.

    // Receives the finished watermarked screenshot.
    using EventAppendWatermarkOver = std::function<void(std::shared_ptr<engine::Texture2D> texture)>;
    // The pending watermark job (one for the process).
    struct AppendWatermarkInfo {
        bool NeedAppendWatermark = false;
        float WaitTime = 1.0f;
        engine::Ref<engine::SceneObject> CurWatermarkTemp; // the template currently shown
        float UICameraDepth = 0.0f;                        // the main camera's depth before the job
        EventAppendWatermarkOver OnAppendWatermarkOver;
    };

    // With the main camera; null (and a log line) without one. A cullingMask of -1 keeps the camera's own.
    static std::shared_ptr<engine::Texture2D> CaptureScreen(bool isTransparent, int cullingMask);
    // Renders the camera into the capture target (made at the screen's size, and made again when the screen
    // size changed) and reads it back into the last screenshot, which it answers.
    static std::shared_ptr<engine::Texture2D> CaptureScreen(engine::Camera* camera, bool isTransparent, int cullingMask);
    // Releases the last screenshot and loads the picture file (or address) in its place, waiting at most 3 s;
    // null when it does not arrive or cannot be decoded.
    static std::shared_ptr<engine::Texture2D> CaptureScreenFromFile(const std::string& fullPath);
    // Replaces the last screenshot with the rectangle (x, y from the bottom left) of the capture target.
    static std::shared_ptr<engine::Texture2D> ClipCaptureScreenTexture(int x, int y, int w, int h, bool isTransparent);
    static std::shared_ptr<engine::Texture2D> GetLastScreenshotTexture2D();
    // A loaded screenshot is copied byte for byte, a captured one written as PNG; the file is replaced whole.
    // False when there is nothing to save or the file cannot be written. isTransparent has no effect.
    static bool SaveLastScreenshot(const std::string& toFileNameFullPath, bool isTransparent);
    // To the temporary folder's "screenshot.png"; that path, or null when nothing was saved.
    static std::optional<std::string> SaveLastScreenshot(bool isTransparent);
    // The path written, or null when the texture is missing or the file cannot be written.
    static std::optional<std::string> SaveTextureToTemporaryFolderPath(const engine::Texture2D* texture);
    static std::optional<std::string> SaveTextureToDisk(const engine::Texture2D* texture,
                                                        const std::string& fileNameFullPath);
    // The copy's path, or null when the source cannot be read or the copy written.
    static std::optional<std::string> SaveGifToTemporaryFolderPath(const std::string& path);
    static std::optional<std::string> SaveGifToDisk(const std::string& path, const std::string& fileNameFullPath);
    // Album saves: the host names the album folder, the file is named after the local time (with "_1", "_2"...
    // when that name is taken), and the host is told to pick the new file up. Nothing reaches the host when the
    // file could not be written.
    static void SaveTextureToSystemAlbum(const engine::Texture2D* texture, const std::string& folderName);
    static void SaveGifToSystemAlbum(const std::string& path);
    static void SaveLastScreenshotToSystemAlbum(const std::string& folderName);
    static void ReleaseLastScreenshot();

    // Shows the template's picture over the scene and, once waitTime has run out, captures the main camera
    // again with it and hands the picture to callback; needs a capture first.
    static void AppendWatermarkTemplate(engine::SceneObject* watermarkTemplate, EventAppendWatermarkOver callback,
                                        float waitTime, int cameraDepth);
    // The first direct child that carries a UI image or raw image; null when there is none.
    static engine::SceneObject* GetWatermarkTemplateTexture(engine::SceneObject* watermarkTemplate);

    static std::shared_ptr<engine::RenderTexture> s_lastCSRender();
    static std::shared_ptr<engine::Texture2D> s_lastCSTexture();
    static std::optional<std::string> s_lastCSFromFileName();
    static const AppendWatermarkInfo& s_watermarkInfo();

    // ================================================================ folders, text files, names and listings

    using ReadTextFinished = std::function<void(const std::string& text)>;
    // An opaque handle on a block of 8-bit text made by CreateAnsi; 0 is none.
    using AnsiPtr = std::int64_t;

    // The persistent folder + "/" + folder, made when missing; "" (and an error) for a folder that would lie
    // outside the persistent folder.
    static std::string GetWritableFolderPath(const std::string& folder);
    static std::string GetCachesFolderPath(const std::string& folder);
    // The host's temporary folder, ending with "/"; "" when the host names none.
    static std::string GetTemporaryFolderPath();

    // A path holding "://" is fetched (waiting at most 10 s); otherwise the file is read. "" (and an error) when
    // it is missing or does not arrive.
    static std::string ReadFileAllText(const std::string& fullPath);
    static std::string ReadFileAllText(const std::string& fullPath, TextEncoding encoding);
    // Routine forms: the text reaches onFinished a frame later (an address: once it arrived); a missing file or
    // a failed request logs an error and never calls back.
    static engine::Routine ReadFileAllText(std::string fullPath, ReadTextFinished onFinished);
    static engine::Routine ReadFileAllText(std::string fullPath, TextEncoding encoding, ReadTextFinished onFinished);
    // Files of the shipped read-only data folder by relative path; a path leading outside it reads nothing.
    static std::string ReadShippedFileAllText(const std::string& path);
    static engine::Routine ReadShippedFileAllText(std::string path, ReadTextFinished onFinished);
    // The shipped property list (XML or binary, read as bytes); null unless its root is a dictionary / an array.
    static std::optional<engine::PlistDictionary> ReadShippedPlist(const std::string& path);
    static std::optional<engine::PlistArray> ReadShippedPlistArray(const std::string& path);
    // Walks dictionaries key by key; null for a missing key or a step that is no dictionary; no keys answers o.
    static const engine::PlistValue* ReadDictObjectByKeys(const engine::PlistValue* o,
                                                          const std::vector<std::string>& keys);
    // Null when the value is no text.
    static std::optional<std::string> ReadDictStringByKeys(const engine::PlistValue* o,
                                                           const std::vector<std::string>& keys);
    // Throw std::invalid_argument when the value is missing or of another type (a float reads an integer too).
    static float ReadDictFloatByKeys(const engine::PlistValue* o, const std::vector<std::string>& keys);
    static int ReadDictIntByKeys(const engine::PlistValue* o, const std::vector<std::string>& keys);

    // path + no with at least minDigits digits (zero-padded) + suffix; path and suffix are literal text.
    // minDigits outside 0..99 throws std::invalid_argument.
    static std::string CreateFileName(const std::string& path, int no, const std::string& suffix, int minDigits);
    // The names for startNo up to and including count; empty when startNo > count.
    static std::shared_ptr<BetterList<std::string>> CreateFileList(const std::string& path, int count,
                                                                   const std::string& suffix, int startNo,
                                                                   int minDigits);
    // Every file below rootDir, depth first, files before subfolders; ".meta" companions only with needMeta
    // (a folder's own companion never); folders whose path ends with an excludeDir text are skipped, and so
    // are linked folders. The same list object on every call.
    static std::shared_ptr<std::vector<std::string>> QueryAllFilePaths(const std::string& rootDir, bool needMeta,
                                                                       const std::vector<std::string>& excludeDir);
    // Free megabytes where the app stores its files.
    static int CheckAvailableSpace();
    // The text's bytes up to its first NUL, kept until released. Handles that CreateAnsi did not give, or that
    // were released, are refused with an error (AnsiToStr then answers null); 0 is none and answers null.
    static AnsiPtr CreateAnsi(const std::string& text);
    static void ReleaseAnsi(AnsiPtr ptr);
    static std::optional<std::string> AnsiToStr(AnsiPtr ptr);

    // ================================================================ geometry, fast math and colour

    // A corner of the circular list OptimizePolygon works on.
    struct Vector2Node {
        engine::Vector2 point = engine::Vector2::zero;
        Vector2Node* next = nullptr;
    };
    // The bit view of a float; Sqrt reads the bits with std::bit_cast.
    union FloatIntUnion {
        float f;
        std::int32_t i;
    };

    // sin(k degrees) for k = 0..359, rounded to five decimals.
    static const std::array<float, 360>& s_sin_values();

    // Closest point of the segment linePt1-linePt2 to point: true with the foot of the perpendicular when it
    // falls on the segment (linePt1 itself excluded), else false with the nearer end.
    static bool ClosestPointOnLine(const engine::Vector2& linePt1, const engine::Vector2& linePt2,
                                   const engine::Vector2& point, engine::Vector2& retPoint, float& d);
    static bool IsPointInPoly(const engine::Vector2& testPoint, const std::vector<engine::Vector2>& poly);
    // 0 when the three points are collinear; the sign tells the side.
    static float IsPointOnLine(const engine::Vector2& p, const engine::Vector2& start, const engine::Vector2& end);
    // Where the infinite lines p1-p2 and p3-p4 cross; non-finite for parallel lines.
    static engine::Vector2 CalcLineIntersection(const engine::Vector2& p1, const engine::Vector2& p2,
                                                const engine::Vector2& p3, const engine::Vector2& p4);
    // Drops nearly collinear corners; throws std::invalid_argument without points.
    static void OptimizePolygon(const std::vector<engine::Vector2>& inpoints,
                                std::optional<std::vector<engine::Vector2>>& outpoints, float optimization);
    // Degrees 0..180, negative unless the turn from `from` to `to` is counter-clockwise.
    static float CalcIncludedAngle(const engine::Vector2& from, const engine::Vector2& to);
    static float CalcIncludedAngle(const engine::Vector3& from, const engine::Vector3& to);

    // From the table, at the angle truncated to whole degrees; NaN for a non-finite angle.
    static float HighPerformanceSin(float angle);
    static float HighPerformanceCos(float angle);
    // One Newton step of the fast inverse square root, times the number.
    static float Sqrt(float number);
    static engine::Color Hue2RGB(int hue, float alpha);
    static float RGB2Hue(const engine::Color& color);
    // Clamps softly: an overshoot of damping x range reaches bufferFactor x range beyond the edge, never more.
    static float Clamp(float value, float min, float max, float bufferFactor, float damping);

    // dp x dpi / 160 and back; unchanged while the screen reports dpi 0.
    static float Dp2Pixel(float dp);
    static engine::Vector2 Dp2Pixel(const engine::Vector2& dp);
    static engine::Vector3 Dp2Pixel(const engine::Vector3& dp);
    static float Pixel2Dp(float pixel);
    static engine::Vector2 Pixel2Dp(const engine::Vector2& pixel);
    static engine::Vector3 Pixel2Dp(const engine::Vector3& pixel);

    // "(x,y)": (0, 0) when no comma follows the first character; a number that does not read is 0.
    static engine::Vector2 ParsePositionString(const std::string& text);
    // "(x, y)" and "(x, y, z)" as vectors are written; throw std::invalid_argument without the commas.
    static engine::Vector2 ParseVector2String(const std::string& text);
    static engine::Vector3 ParseVector3String(const std::string& text);

    // ================================================================ hit tests, screen positions and scene objects

    // Casts the camera's ray through the screen point against 3D colliders: true when the nearest hit (or, with
    // rayCastAll, any hit) belongs to go itself. Without a camera (the main camera when none is named) or an
    // object: false.
    static bool IsScreenPointHitObject(const engine::Vector3& screenPt, const engine::SceneObject* go,
                                       const engine::Camera* camera, engine::RaycastHit& hit, bool rayCastAll);
    static bool IsScreenPointHitObject(const engine::Vector3& screenPt, const engine::SceneObject* go,
                                       const engine::Camera* camera);
    static bool IsScreenPointHitObject(const engine::Vector3& screenPt, const engine::SceneObject* go,
                                       const engine::Camera* camera, bool rayCastAll);
    static bool IsScreenPointHitObject(const engine::Vector3& screenPt, const engine::SceneObject* go, bool rayCastAll);
    static bool IsScreenPointHitObject(const engine::Vector3& screenPt, const engine::SceneObject* go,
                                       engine::RaycastHit& hit, bool rayCastAll);
    // The same with the ray from the camera's position towards the world point.
    static bool IsWorldPointHitObject(const engine::Vector3& worldPoint, const engine::SceneObject* go,
                                      const engine::Camera* camera, engine::RaycastHit& hit, bool rayCastAll);
    static bool IsWorldPointHitObject(const engine::Vector3& worldPoint, const engine::SceneObject* go,
                                      const engine::Camera* camera);
    static bool IsWorldPointHitObject(const engine::Vector3& worldPoint, const engine::SceneObject* go,
                                      const engine::Camera* camera, bool rayCastAll);
    static bool IsWorldPointHitObject(const engine::Vector3& worldPoint, const engine::SceneObject* go, bool rayCastAll);
    static bool IsWorldPointHitObject(const engine::Vector3& worldPoint, const engine::SceneObject* go,
                                      engine::RaycastHit& hit, bool rayCastAll);
    // The nearest hit within distance on the layers of layerMask (the main camera when none is given).
    static bool ScreenPointRaycastClosestPoint(const engine::Vector3& screenPt, engine::RaycastHit& hit, int layerMask,
                                               float distance, const engine::Camera* camera);
    // The object's position in screen pixels by the main camera (camera is not used), z = 0.
    static engine::Vector3 QueryPositionInScreen(const engine::SceneObject* go, const engine::Camera* camera);
    static float QueryDistanceInScreen(const engine::SceneObject* start, const engine::SceneObject* end);

    static engine::SceneObject* FindObjectByName(const engine::SceneObject* parent, const std::string& name);
    // Direct children first, then each child's subtree in order.
    static engine::SceneObject* FindObjectByNameInAllChildren(const engine::SceneObject* parent,
                                                              const std::string& name);
    // A copy of the built-in object template at path; null when there is none. The parented form throws
    // std::invalid_argument without a parent.
    static engine::SceneObject* InstantiateTemplate(const std::string& path);
    static engine::SceneObject* InstantiateTemplate(const std::string& path, engine::SceneObject* parent);
    static engine::SceneObject* InstantiateTemplate(const std::string& path, const engine::Vector3& position,
                                                    const engine::Quaternion& rotation, engine::SceneObject* parent);
    // Puts child under parent (the top level for none) with a zero local position, no rotation and scale one.
    static engine::SceneObject* AddChild(engine::SceneObject* parent, engine::SceneObject* child,
                                         bool layerFollowParent);
    // The world box around the object's mesh and its active children's; an inactive object answers the empty
    // box at the origin.
    static engine::Bounds CalcObjectBoundsInWorld(const engine::SceneObject* go);
    // A mask of the named layers; names no layer carries are skipped with a warning.
    static int CalcLayer(const std::vector<std::string>& layerNames);
    static void SetAllRenderersLayer(engine::SceneObject* go, const std::string& layerName);
    // The renderers' own materials get the shader, in the object and below it.
    static void SetShader(engine::SceneObject* go, const std::shared_ptr<engine::Shader>& shader);
    // Replaces the mesh colliders of the target and its active children with one on the target.
    static engine::MeshCollider* CombineMeshCollidersToTarget(engine::SceneObject* target, bool destroyRigidbody);

    static void Bind(engine::lua::ClassBuilder<ZNUtils>& c);

private:
    static void BindCalls(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindDevice(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindAds(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindMedia(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindStore(engine::lua::ClassBuilder<ZNUtils>& c);

    static void BindScreenshots(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindFiles(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindGeometry(engine::lua::ClassBuilder<ZNUtils>& c);
    static void BindSceneObjects(engine::lua::ClassBuilder<ZNUtils>& c);

    // Stores the native-version mark when the host accepts the version; true when it stored it.
    static bool StoreNativeVersionMark(int version);
    // A string call compared with one fixed answer.
    static bool AnswerIs(int actiontype, const std::string& param, const char* expected);
};

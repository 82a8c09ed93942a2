// Links, mail, sharing and outside services, native dialogs and the camera view, permissions and
// notifications.
#include "core/bridge/BridgeText.h"
#include "core/bridge/ZNUtils.h"
#include "core/bridge/ZNUtilsState.h"
#include "engine/lua/ClassBuilder.h"

namespace {

// Sent as it stands by RequestCameraPermission; CheckPermission takes whatever name its caller
// gives.
constexpr const char* CAMERA_PERMISSION = "android.permission.CAMERA";
// A dialog whose answer nobody waits for.
constexpr int NO_CALLBACK_TAG = -1;

} // namespace

// ---- links, mail, sharing and outside services ----

void ZNUtils::OpenURL(const std::string& url, bool openInApp) {
    // Trimming comes before the suffix, so that no trailing space ends up between the address and
    // the in-app mark. " page " opened in the app is sent as "page|||1", otherwise as "page".
    std::string param = BridgeText::Trim(url);
    if (openInApp) param += "|||1";
    CallAction_Void(ACTION_VOID_OPENURL, param);
}

void ZNUtils::SendEMail(const std::string& toAddress, const std::string& subject, const std::string& content,
                        const std::string& attachment) {
    // The four fields travel as one string in this fixed order. Nothing is escaped, so a "|"
    // inside a field would look like one more separator. An empty attachment still leaves its
    // separator: "to|subject|content|".
    CallAction_Void(ACTION_VOID_SENDMAIL, toAddress + "|" + subject + "|" + content + "|" + attachment);
}
// The caller has already joined the fields, in the order the four-argument form uses; the text is
// passed on unchecked.
void ZNUtils::SendEMail(const std::string& allInOne) { CallAction_Void(ACTION_VOID_SENDMAIL, allInOne); }

void ZNUtils::FacebookUploadPhoto(const std::string& photoFileName, const std::string& description,
                                  const std::string& facebookId) {
    // Three fields in a fixed order. RichSharePhoto sends the same action, so a change to this
    // layout must be made in both places.
    CallAction_Void(ACTION_VOID_UPLOAD_PHOTO_FACEBOOK, photoFileName + "|" + description + "|" + facebookId);
}
void ZNUtils::SharePhoto(const std::string& photoFileName, const std::string& description,
                         const std::string& facebookId) {
    // Sends exactly the same message as FacebookUploadPhoto.
    FacebookUploadPhoto(photoFileName, description, facebookId);
}
void ZNUtils::RichSharePhoto(const std::string& photoFileName, const std::string& description, const std::string&,
                             const std::string&) {
    // The last two arguments do not enter the message. The closing "|" keeps the third field in
    // place, only empty.
    CallAction_Void(ACTION_VOID_UPLOAD_PHOTO_FACEBOOK, photoFileName + "|" + description + "|");
}

void ZNUtils::UmengEvent(const std::string& eventId, const std::vector<std::string>& values) {
    std::string param = eventId;
    // Each value brings its own leading comma: "buy" with "gold" and "5" becomes "buy,gold,5", and
    // an event without values is the bare id.
    for (const std::string& v : values) param += "," + v;
    CallAction_Void(ACTION_VOID_UMENG, param);
}

// This call and its neighbours hand over an action and return nothing, so the caller learns
// nothing here about success or failure.
void ZNUtils::GameCenterLogin() { CallAction_Void(_ACTION_VOID_GAMECENTER_LOGIN, ""); }
void ZNUtils::GameCenterShowLeaderBoard() { CallAction_Void(_ACTION_VOID_GAMECENTER_SHOW_LEADERBOARD, ""); }
void ZNUtils::GameCenterShowAchievement() { CallAction_Void(_ACTION_VOID_GAMECENTER_SHOW_ACHIEVEMENT, ""); }
void ZNUtils::GameCenterSubmitScore(std::int64_t score, const std::string& category) {
    // The score comes first and is written as a whole number: 1200 for "weekly" is sent as
    // "1200,weekly".
    CallAction_Void(_ACTION_VOID_GAMECENTER_SUBMIT_SCORE, std::to_string(score) + "," + category);
}
void ZNUtils::GameCenterSubmitAchievement(float percent, const std::string& achievement) {
    // The comma separates the two fields, so the text of the number must not contain one itself.
    CallAction_Void(_ACTION_VOID_GAMECENTER_SUBMIT_ACHIEVEMENT, BridgeText::Fixed(percent) + "," + achievement);
}
// The type goes out as decimal digits, with no range check on this side.
void ZNUtils::PlayUIImpactFeedback(int type) { CallAction_Void(_ACTION_VOID_UI_IMPACT_FEEDBACK, std::to_string(type)); }
void ZNUtils::ShowHuaweiSignInButton() { CallAction_Void(_ACTION_VOID_SHOW_HUAWEI_SIGNIN_BUTTON, ""); }
void ZNUtils::HideHuaweiSignInButton() { CallAction_Void(_ACTION_VOID_HIDE_HUAWEI_SIGNIN_BUTTON, ""); }
void ZNUtils::ShowOfferwall() { CallAction_Void(_ACTION_VOID_SHOW_OFFERWALL, ""); }
void ZNUtils::CheckOfferwallRewardOnStartup() { CallAction_Void(_ACTION_VOID_CHECK_OFFERWALL_REWARD, ""); }
// The expected answer here is the literal "1", while CheckPermission compares with
// ACTION_RESULT_YES.
bool ZNUtils::IsOfferwallReady() { return AnswerIs(_ACTION_RETSTR_IS_OFFERWALL_READY, "", "1"); }
// Counts the handlers held in the shared ZNState object; no action is sent.
int ZNUtils::GetOnOfferwallCallbackInvokeListCount() { return static_cast<int>(ZNState().OnOfferwallCallback.Count()); }

// ---- native dialogs and the camera view ----

void ZNUtils::ShowMessageBox(const std::string& titleAndMessage) {
    // Title and message share one string, split by "|". The dialog has a single outcome, so it
    // goes out with the placeholder tag and no delegate.
    CallAction_Void_Callback(ACTION_VOID_CALLBACK_DIALOG_OK, NO_CALLBACK_TAG, titleAndMessage, nullptr);
}
void ZNUtils::ShowMessageBox(const std::string& title, const std::string& message) {
    // Joins the two texts and leaves the sending to the form above, so the action is chosen in one
    // place.
    ShowMessageBox(title + "|" + message);
}
void ZNUtils::ShowMessageBoxYesNo(const std::string& titleAndMessage, int callbackTag,
                                  OnActionCallbackDelegate callbackDelegate) {
    // callbackTag travels with the request beside the delegate. The delegate was taken by value,
    // so it can be moved on without a copy.
    CallAction_Void_Callback(ACTION_VOID_CALLBACK_DIALOG_YESNO, callbackTag, titleAndMessage,
                             std::move(callbackDelegate));
}
void ZNUtils::ShowMessageBoxYesNo(const std::string& title, const std::string& message, int callbackTag,
                                  OnActionCallbackDelegate callbackDelegate) {
    // Builds the same "title|message" text as ShowMessageBox and passes tag and delegate through
    // untouched.
    ShowMessageBoxYesNo(title + "|" + message, callbackTag, std::move(callbackDelegate));
}

void ZNUtils::ShowARCamera(int callbackTag, const std::string& topFileName, bool topTouchAble, bool topFullscreen,
                           bool bgTouchAble, bool bgFullscreen, OnActionCallbackDelegate callbackDelegate,
                           bool cameraFrame, const std::string& otherParams) {
    // The parameter is positional: file name, five flags, then the free text, each separated by
    // "|". An empty topFileName still keeps its place as a leading "|".
    std::string param = topFileName + "|";
    // The order in this list is the order in the message, and it differs from the signature, where
    // cameraFrame comes after the delegate. Inserting or swapping a flag shifts the fields behind
    // it.
    for (bool flag : {topTouchAble, topFullscreen, bgTouchAble, bgFullscreen, cameraFrame})
        param += std::string(BridgeText::Flag(flag)) + "|";
    // Added last and without a separator of its own, so extra fields inside it simply extend the
    // list; when empty, the message ends in "|".
    param += otherParams;
    CallAction_Void_Callback(_ACTION_VOID_CALLBACK_ARCAMERA, callbackTag, param, std::move(callbackDelegate));
}

// ---- permissions and notifications ----

bool ZNUtils::CheckPermission(const std::string& permission) {
    // Asks about the state of a permission; requesting one is a separate action.
    return AnswerIs(_ACTION_RETSTR_HAS_PERMISSION, permission, ACTION_RESULT_YES);
}
// Returns no answer. To learn the outcome, call CheckPermission with the same permission name.
void ZNUtils::RequestCameraPermission() { CallAction_Void(_ACTION_VOID_REQUEST_PERMISSION, CAMERA_PERMISSION); }
void ZNUtils::RegisterNotification() { CallAction_Void(ACTION_VOID_REGISTER_NOFITIFCATION, ""); }
void ZNUtils::ClearAllLocalNotifications() { CallAction_Void(_ACTION_VOID_LOCAL_NOTIFI_CLEARALL, ""); }

// ---- scripts ----

void ZNUtils::BindMedia(engine::lua::ClassBuilder<ZNUtils>& c) {
    using engine::lua::Overload;
    // The quoted names are what scripts call, so renaming a C++ method is harmless to them as long
    // as the string stays.
    c.Static("OpenURL", &ZNUtils::OpenURL);
    // Scripts reach both forms under one name; they differ in argument count, four separate fields
    // or one joined text.
    c.Static("SendEMail", Overload<void(const std::string&, const std::string&, const std::string&,
                                        const std::string&)>(&ZNUtils::SendEMail));
    c.Static("SendEMail", Overload<void(const std::string&)>(&ZNUtils::SendEMail));
    c.Static("FacebookUploadPhoto", &ZNUtils::FacebookUploadPhoto);
    c.Static("SharePhoto", &ZNUtils::SharePhoto);
    c.Static("RichSharePhoto", &ZNUtils::RichSharePhoto);
    c.Static("UmengEvent", &ZNUtils::UmengEvent);
    c.Static("GameCenterLogin", &ZNUtils::GameCenterLogin);
    c.Static("GameCenterShowLeaderBoard", &ZNUtils::GameCenterShowLeaderBoard);
    c.Static("GameCenterShowAchievement", &ZNUtils::GameCenterShowAchievement);
    c.Static("GameCenterSubmitScore", &ZNUtils::GameCenterSubmitScore);
    c.Static("GameCenterSubmitAchievement", &ZNUtils::GameCenterSubmitAchievement);
    c.Static("PlayUIImpactFeedback", &ZNUtils::PlayUIImpactFeedback);
    c.Static("ShowHuaweiSignInButton", &ZNUtils::ShowHuaweiSignInButton);
    c.Static("HideHuaweiSignInButton", &ZNUtils::HideHuaweiSignInButton);
    c.Static("ShowOfferwall", &ZNUtils::ShowOfferwall);
    c.Static("CheckOfferwallRewardOnStartup", &ZNUtils::CheckOfferwallRewardOnStartup);
    c.Static("IsOfferwallReady", &ZNUtils::IsOfferwallReady);
    c.Static("GetOnOfferwallCallbackInvokeListCount", &ZNUtils::GetOnOfferwallCallbackInvokeListCount);

    c.Static("ShowMessageBox", Overload<void(const std::string&)>(&ZNUtils::ShowMessageBox));
    c.Static("ShowMessageBox", Overload<void(const std::string&, const std::string&)>(&ZNUtils::ShowMessageBox));
    // The two forms differ in count and in the second argument: a number for the joined text, a
    // string when title and message come apart.
    c.Static("ShowMessageBoxYesNo",
             Overload<void(const std::string&, int, OnActionCallbackDelegate)>(&ZNUtils::ShowMessageBoxYesNo));
    c.Static("ShowMessageBoxYesNo", Overload<void(const std::string&, const std::string&, int,
                                                  OnActionCallbackDelegate)>(&ZNUtils::ShowMessageBoxYesNo));
    c.Static("ShowARCamera", &ZNUtils::ShowARCamera);

    c.Static("CheckPermission", &ZNUtils::CheckPermission);
    c.Static("RequestCameraPermission", &ZNUtils::RequestCameraPermission);
    c.Static("RegisterNotification", &ZNUtils::RegisterNotification);
    c.Static("ClearAllLocalNotifications", &ZNUtils::ClearAllLocalNotifications);
    // This and the next line pass the address without Overload, so adding a second function under
    // either name would make the line ambiguous.
    c.Static("AddLocalNotification", &ZNUtils::AddLocalNotification);
    c.Static("AddCommonLocalNotifications", &ZNUtils::AddCommonLocalNotifications);
}

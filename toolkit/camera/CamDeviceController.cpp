/*
 * Runs a device camera feed as one cancellable routine and fits its picture on screen. Show and
 * switch calls store the wanted side and start the routine, which waits for permission, replaces
 * the texture, sizes the image and sizes it again once real frames arrive. RecalculateScale leaves
 * its result in mOriginalScale, and Update rebuilds the transform's scale from that value each
 * frame, with a vertical flip where needed. Whoever ends a feed has to stop the routine before
 * dropping the texture.
 */
#include "toolkit/camera/CamDeviceController.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/bridge/ZNUtils.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/render/WebCamAuthorization.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

using engine::Log;
using engine::Vector3;

namespace {
const char* const LOG_PREFIX = "from nullptr test: ";

// Whole numbers without a fraction, others as short as they read back.
std::string Number(float value) {
    // The shortest form of a float fits well within 32 characters. to_chars writes no terminator,
    // so the string is built from the range: 1080.0f gives "1080" and 0.5f gives "0.5".
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}
} // namespace

// Update writes this scale back while a feed exists, so the authored one is kept until
// RecalculateScale replaces it.
void CamDeviceController::Start() { mOriginalScale = transform()->localScale(); }

// Tells whether the start-up routine is still waiting, not whether a picture shows: once real
// frames arrive the routine ends and this turns false while the feed plays on.
bool CamDeviceController::isRunning() const { return m_run.IsValid() && !m_run.IsDone(); }

void CamDeviceController::ShowWebCamera(E_CamDeviceType camType) {
    mCamDeviceType = camType;
    StartCameraRoutine();
}

void CamDeviceController::ShowWebCameraRearFacing() { ShowWebCamera(E_CamDeviceType::eRear); }

void CamDeviceController::SwitchWebCamera() {
    // Rear (0) gives (0 + 1) % 2 = 1, front; front (1) gives 2 % 2 = 0, rear.
    ShowWebCamera(static_cast<E_CamDeviceType>((static_cast<int>(mCamDeviceType) + 1) % 2));
}

void CamDeviceController::HideWebCamera() {
    // The routine goes first: one still waiting for permission would otherwise open a new texture
    // after this one is dropped.
    if (m_run.IsValid()) StopRoutine(m_run);
    m_run = engine::RoutineHandle();
    DropTexture();
}

void CamDeviceController::DropTexture() {
    // Stopped explicitly because the pointer is shared: another holder, such as a script that read
    // the field, could keep the texture alive after the reset.
    if (webcamTexture) webcamTexture->Stop();
    webcamTexture.reset();
}

void CamDeviceController::StartCameraRoutine() {
    // A run still waiting would otherwise restart the camera behind the newer choice.
    if (m_run.IsValid()) StopRoutine(m_run);
    m_run = StartRoutine(CameraRoutine());
}

engine::Routine CamDeviceController::CameraRoutine() {
    ZNUtils::RequestCameraPermission();
    co_await engine::WebCamAuthorization::RequestUserAuthorization(engine::UserAuthorization::WebCam);
    // Either route's grant is enough. A refusal ends the routine before DropTexture, so an earlier
    // feed is left as it was.
    if (!ZNUtils::CheckPermission(CAMERA_PERMISSION) &&
        !engine::WebCamAuthorization::HasUserAuthorization(engine::UserAuthorization::WebCam))
        co_return;

    DropTexture();
    const std::vector<engine::WebCamDevice> devices = engine::WebCamTexture::devices();
    Log::Info(std::string(LOG_PREFIX) + "cameraDevicesCount      " + std::to_string(devices.size()));
    std::string deviceName;
    if (devices.size() == 1) {
        deviceName = devices.front().name;
    } else if (devices.size() > 1) {
        const bool wantFront = mCamDeviceType == E_CamDeviceType::eFrontFacing;
        // The first device is the fallback when none faces the wanted way; otherwise the first
        // match in the list wins.
        deviceName = devices.front().name;
        for (const engine::WebCamDevice& d : devices) {
            Log::Info(std::string(LOG_PREFIX) + "Camera info: " + d.name + "  " + (d.isFrontFacing ? "True" : "False"));
            if (d.isFrontFacing == wantFront) {
                deviceName = d.name;
                break;
            }
        }
    } else {
        // Goes on with the platform's default camera; asking again would repeat for ever without a camera.
        Log::Info(std::string(LOG_PREFIX) + "<color=red>没有找到可用的相机设备</color>");
    }

    webcamTexture = std::make_shared<engine::WebCamTexture>(deviceName, engine::Screen::width(),
                                                            engine::Screen::height(), static_cast<float>(FEED_FPS));
    auto* image = GetComponent<engine::RawImage>();
    if (image) image->SetTexture(webcamTexture);
    // Sized once now from the texture's provisional size, and again after the wait below, when the
    // true frame size is known.
    RecalculateScale(image);
    webcamTexture->Play();
    // A width no larger than UNSTARTED_SIZE means no real frame has come yet. The pointer is
    // tested each time because the field is public and may be cleared during the wait.
    while (webcamTexture && webcamTexture->width() <= engine::WebCamTexture::UNSTARTED_SIZE)
        co_await engine::WaitForEndOfFrame{};
    RecalculateScale(image);
}

void CamDeviceController::RecalculateScale(engine::RawImage* texture) {
    if (!webcamTexture || !texture) return;
    texture->SetNativeSize();
    auto* canvas = engine::SceneObject::FindObjectOfType<engine::Canvas>();
    auto* canvasRect = canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
    auto* imageRect = texture->GetComponent<engine::RectTransform>();
    if (!canvasRect || !imageRect) return;
    const float cw = canvasRect->rect().width, ch = canvasRect->rect().height;
    const float iw = imageRect->rect().width, ih = imageRect->rect().height;
    const float tw = static_cast<float>(webcamTexture->width()), th = static_cast<float>(webcamTexture->height());
    if (iw <= 0 || ih <= 0 || th <= 0 || ch <= 0) return;
    // Takes the larger ratio so that no gap is left. A 640x480 picture on a 1920x1080 canvas has
    // 1.33 < 1.78, so s = 1920 / 640 = 3 and the height becomes 1440, of which 360 is cropped.
    const float s = tw / th < cw / ch ? cw / iw : ch / ih;
    Log::Info(std::to_string(webcamTexture->width()) + "----webtexturewidth");
    Log::Info(std::to_string(webcamTexture->height()) + "-----webtextureHeight");
    Log::Info(Number(ch) + "rectHeight");
    Log::Info(Number(cw) + "rectwidth");
    Log::Info(std::to_string(engine::Screen::width()) + "displayWidth-----");
    Log::Info(std::to_string(engine::Screen::height()) + "displayHeights-----");
    mOriginalScale = Vector3(s, s, s);
    transform()->SetLocalScale(mOriginalScale);
}

void CamDeviceController::Update() {
    if (!webcamTexture) return;
    const bool upsideDown = webcamTexture->videoRotationAngle() == 180;
    const bool frontOnAndroid = engine::Application::platform() == engine::RuntimePlatform::Android &&
                                mCamDeviceType == E_CamDeviceType::eFrontFacing;
    // Front cameras on Android turn the rule round: they are flipped at every angle but 180, other
    // feeds at 180 alone. The flip is built from mOriginalScale, not from the current scale, so it
    // does not alternate from frame to frame.
    const bool flip = frontOnAndroid ? !upsideDown : upsideDown;
    transform()->SetLocalScale(flip ? Vector3(mOriginalScale.x, -mOriginalScale.y, mOriginalScale.z) : mOriginalScale);
}

void CamDeviceController::Bind(engine::lua::ClassBuilder<CamDeviceController>& c) {
    using Type = E_CamDeviceType;
    c.Base<engine::Component>();
    c.Enum<Type>("E_CamDeviceType",
                 {{"eRear", Type::eRear}, {"eFrontFacing", Type::eFrontFacing}, {"eTypeCount", Type::eTypeCount}});
    c.Constructor([] {
        // The rect and the raw image are added before the controller because the routine looks
        // both up on this same object.
        engine::SceneObject* o = engine::SceneObject::Create("CamDeviceController");
        o->AddComponent<engine::RectTransform>();
        o->AddComponent<engine::RawImage>();
        return o->AddComponent<CamDeviceController>();
    });
    c.Method("ShowWebCamera", &CamDeviceController::ShowWebCamera);
    c.Method("ShowWebCameraRearFacing", &CamDeviceController::ShowWebCameraRearFacing);
    c.Method("SwitchWebCamera", &CamDeviceController::SwitchWebCamera);
    c.Method("HideWebCamera", &CamDeviceController::HideWebCamera);
    c.Field("webcamTexture", &CamDeviceController::webcamTexture);
}

#pragma once
// Shows the device's front or rear camera live on its object's raw image: asks for the camera permission
// (through the Java host and the engine), picks the device, starts the feed at the display's size and 40
// frames per second, scales the image to cover the first canvas and keeps the picture upright each frame.
// Only one camera run goes at a time: a new show or switch stops the earlier run, and hiding stops it too.
#include <memory>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/render/WebCamTexture.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class RawImage;
}

class CamDeviceController : public engine::Component {
public:
    enum class E_CamDeviceType { eRear = 0, eFrontFacing = 1, eTypeCount = 2 };
    static constexpr int FEED_FPS = 40;
    static constexpr const char* CAMERA_PERMISSION = "android.permission.CAMERA";

    std::shared_ptr<engine::WebCamTexture> webcamTexture;

    void ShowWebCamera(E_CamDeviceType camType);
    void ShowWebCameraRearFacing();
    void SwitchWebCamera();
    void HideWebCamera();
    // Covers the first canvas with the image, cropping the longer side; nothing without a camera texture.
    void RecalculateScale(engine::RawImage* texture);

    E_CamDeviceType camDeviceType() const { return mCamDeviceType; }
    const engine::Vector3& originalScale() const { return mOriginalScale; }
    bool isRunning() const;

    void Start() override;
    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("mCamDeviceType", mCamDeviceType);
    }
    static void Bind(engine::lua::ClassBuilder<CamDeviceController>& c);

private:
    void StartCameraRoutine();
    engine::Routine CameraRoutine();
    void DropTexture();

    E_CamDeviceType mCamDeviceType = E_CamDeviceType::eRear;
    engine::Vector3 mOriginalScale;
    engine::RoutineHandle m_run;
};

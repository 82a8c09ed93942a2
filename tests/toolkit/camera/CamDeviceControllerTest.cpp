/*
 * Checks how the camera feed picks a device, asks for permission, scales its image and turns it
 * upright. A test sets the device list and the permission answers, calls a show or switch method,
 * and then advances frames, because a run waits for permission before it creates the texture.
 * Results are read from the controller's texture and scale, from the captured log lines and from
 * the calls the scripted Java host recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/bridge/ZNUtils.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/render/WebCamAuthorization.h"
#include "engine/ui/RawImage.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/camera/CamDeviceController.h"

using namespace engine;
using Type = CamDeviceController::E_CamDeviceType;

namespace {

// Action codes sent to the Java host. The first goes through the call that returns a string and is
// answered with Y or N; the second goes through the void call, so tests can only count it.
constexpr int HAS_PERMISSION = 6000;
constexpr int REQUEST_PERMISSION = 6001;

// A 1920 x 1080 overlay canvas with the feed's raw image, a host that answers the permission question as
// told, the engine's own permission answer and the device list of each case.
class CamDeviceControllerTest : public touchtest::TouchFixture {
protected:
    CamDeviceControllerTest() {
        // The authorization state is static and outlives a fixture, so it is cleared here and
        // again in the destructor.
        WebCamAuthorization::Reset();
        // The lambda reads hostGrants when the question is asked, so a test can change the answer
        // between runs without installing a new host.
        host->Answer(ZNUtils::JAVA_CLASS, "android_callaction_retstring", HAS_PERMISSION,
                     [this](const JavaCall&) { return std::optional<std::string>(hostGrants ? "Y" : "N"); });
        JavaHost::Install(host);
        listener = Log::AddListener([this](const LogMessage& m) {
            // rfind with position 0 is a starts-with test. The prefix is 19 characters long, so
            // substr(19) leaves just the message, and other log output is dropped.
            if (m.text.rfind("from nullptr test: ", 0) == 0) lines.push_back(m.text.substr(19));
        });
        canvas = MakeCanvas("Canvas");
        SceneObject* o = SceneObject::Create("Feed");
        o->SetParent(canvas->gameObject(), false);
        o->AddComponent<RectTransform>();
        image = o->AddComponent<RawImage>();
        cam = o->AddComponent<CamDeviceController>();
        Frame();
    }
    ~CamDeviceControllerTest() override {
        // The listener writes into lines through this, so it has to go before the members are
        // destroyed.
        Log::RemoveListener(listener);
        WebCamAuthorization::Reset();
    }
    void Devices(std::vector<WebCamDevice> list) { WebCamTexture::SetDevices(std::move(list)); }
    // The word "none" tells a missing texture apart from a texture whose device name is empty.
    std::string Device() const { return cam->webcamTexture ? cam->webcamTexture->deviceName : "none"; }
    // The host's void call carries other actions too, so the recorded calls are filtered by action
    // code.
    std::size_t PermissionRequests() const {
        const auto calls = host->CallsTo("android_callaction_void");
        return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const JavaCall& c) {
            return c.action == REQUEST_PERMISSION;
        }));
    }

    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
    // Granted by default, so only the permission test has to deal with refusals.
    bool hostGrants = true;
    int listener = 0;
    std::vector<std::string> lines;
    Canvas* canvas = nullptr;
    RawImage* image = nullptr;
    CamDeviceController* cam = nullptr;
};

const WebCamDevice REAR{"Back", false};
const WebCamDevice FRONT{"Selfie", true};

// All cases share one controller and their order matters: each switch case starts from the facing
// the case before it left. The expected lines also show how far the search went. For a rear
// request, {FRONT, REAR} logs both devices, while {REAR, FRONT} stops after Back. A single device
// is taken without any info line, and when nothing matches the whole list is logged and the first
// device used.
TEST_F(CamDeviceControllerTest, TheRequestedFacingPicksTheDevice) {
    struct Case {
        const char* name;
        std::vector<WebCamDevice> devices;
        std::function<void(CamDeviceController&)> call;
        Type type;
        std::string device;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"rear", {FRONT, REAR}, [](CamDeviceController& c) { c.ShowWebCameraRearFacing(); }, Type::eRear, "Back",
         {"cameraDevicesCount      2", "Camera info: Selfie  True", "Camera info: Back  False"}},
        {"switch from rear to front", {REAR, FRONT}, [](CamDeviceController& c) { c.SwitchWebCamera(); },
         Type::eFrontFacing, "Selfie",
         {"cameraDevicesCount      2", "Camera info: Back  False", "Camera info: Selfie  True"}},
        {"switch from front to rear", {REAR, FRONT}, [](CamDeviceController& c) { c.SwitchWebCamera(); }, Type::eRear,
         "Back", {"cameraDevicesCount      2", "Camera info: Back  False"}},
        {"one front camera serves a rear request", {FRONT},
         [](CamDeviceController& c) { c.ShowWebCamera(Type::eRear); }, Type::eRear, "Selfie",
         {"cameraDevicesCount      1"}},
        {"no match: the first", {REAR, {"Back 2", false}},
         [](CamDeviceController& c) { c.ShowWebCamera(Type::eFrontFacing); }, Type::eFrontFacing, "Back",
         {"cameraDevicesCount      2", "Camera info: Back  False", "Camera info: Back 2  False"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Devices(c.devices);
        // Lines pile up over the whole test, so they are emptied to compare just this case's
        // output.
        lines.clear();
        c.call(*cam);
        Frame(3);
        EXPECT_EQ(cam->camDeviceType(), c.type);
        EXPECT_EQ(Device(), c.device);
        EXPECT_EQ(lines, c.lines);
        // Stops the test before the checks below dereference a null texture.
        ASSERT_TRUE(cam->webcamTexture);
        EXPECT_EQ(image->texture(), cam->webcamTexture);
        EXPECT_EQ(cam->webcamTexture->requestedWidth, 1920);
        EXPECT_EQ(cam->webcamTexture->requestedHeight, 1080);
        EXPECT_EQ(cam->webcamTexture->requestedFPS, 40);
        EXPECT_TRUE(cam->webcamTexture->isPlaying());
        EXPECT_FALSE(cam->isRunning()); // the feed started: the run is over
    }
}

// The cases are neither side granting, the host alone and the engine alone. Only the first may end
// without a texture, and in all three the run must finish rather than keep waiting.
TEST_F(CamDeviceControllerTest, PermissionFromEitherSideIsEnough) {
    struct Case {
        bool host, engine, texture;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "host " << c.host << ", engine " << c.engine);
        // Drops the texture of the case before, which would otherwise pass for a new one.
        cam->HideWebCamera();
        WebCamAuthorization::Reset();
        hostGrants = c.host;
        WebCamAuthorization::SetAnswer(UserAuthorization::WebCam, c.engine);
        cam->ShowWebCameraRearFacing();
        Frame(3);
        EXPECT_EQ(cam->webcamTexture != nullptr, c.texture);
        EXPECT_FALSE(cam->isRunning());
    }
    // One request per run, even in the case where the host already grants permission.
    EXPECT_EQ(PermissionRequests(), 3u);
}

TEST_F(CamDeviceControllerTest, OnlyTheLatestRunGoesOnAndHidingStopsIt) {
    Devices({REAR, FRONT});
    cam->ShowWebCamera(Type::eFrontFacing);
    cam->ShowWebCamera(Type::eRear); // the first run is still waiting for the permission
    Frame(3);
    EXPECT_EQ(Device(), "Back");
    // The count line is logged once the devices are listed, so finding it a single time shows that
    // the replaced run never got that far.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "cameraDevicesCount      2"), 1);

    cam->SwitchWebCamera();
    cam->HideWebCamera(); // before the permission came back
    // Gives the stopped run the same three frames in which a live one would have produced a
    // texture.
    Frame(3);
    EXPECT_EQ(Device(), "none");
    EXPECT_FALSE(cam->isRunning());
}

TEST_F(CamDeviceControllerTest, WithoutADeviceTheDefaultCameraIsTakenOnce) {
    Devices({});
    cam->ShowWebCameraRearFacing();
    // Runs well past the three frames used elsewhere, so that a retry would show up as extra log
    // lines or a second permission request.
    Frame(10);
    EXPECT_EQ(lines, (std::vector<std::string>{"cameraDevicesCount      0", "<color=red>没有找到可用的相机设备</color>"}));
    EXPECT_EQ(Device(), "");
    EXPECT_EQ(PermissionRequests(), 1u); // no new run asking again
}

// The expected scale is the larger of the two ratios of canvas to texture, so both sides are
// covered. For 640 x 480 these are 1920 / 640 = 3 and 1080 / 480 = 2.25, giving 3; the height then
// overshoots to 1440.
TEST_F(CamDeviceControllerTest, TheImageCoversTheCanvas) {
    struct Case {
        int width, height;
        float scale;
    };
    const Case cases[] = {{1280, 720, 1.5f}, {640, 480, 3.0f}, {1080, 1920, 1920.0f / 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The texture is assigned directly, which fixes its size without going through permission
        // and device choice.
        cam->webcamTexture = std::make_shared<WebCamTexture>("", c.width, c.height);
        image->SetTexture(cam->webcamTexture);
        cam->webcamTexture->Play();
        Frame();
        cam->RecalculateScale(image);
        EXPECT_NEAR(cam->transform()->localScale().x, c.scale, 1e-4f);
        // originalScale must follow the new scale, since the upright correction is measured from
        // it.
        EXPECT_EQ(cam->originalScale(), cam->transform()->localScale());
        const Rect r = image->GetComponent<RectTransform>()->rect();
        // The slack absorbs float rounding: 1080 times the float nearest to 1920 / 1080 may land
        // just under 1920.
        EXPECT_GE(r.width * c.scale, 1920 - 1e-2f);
        EXPECT_GE(r.height * c.scale, 1080 - 1e-2f);
    }
    cam->HideWebCamera();
    // No case above produces a scale of 2, so a recalculated value could not be mistaken for an
    // untouched one.
    cam->transform()->SetLocalScale(Vector3(2, 2, 2));
    cam->RecalculateScale(image); // no camera texture: nothing
    EXPECT_EQ(cam->transform()->localScale(), Vector3(2, 2, 2));
}

// Upright here means the sign of the y scale. An Android front camera is flipped at 0 and 90 but
// not at 180; the Android rear camera and the iPhone front camera go the other way, flipped at 180
// and not at 0.
TEST_F(CamDeviceControllerTest, ThePictureIsTurnedUprightEveryFrame) {
    struct Case {
        RuntimePlatform platform;
        Type type;
        int rotation;
        bool flipped;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, Type::eFrontFacing, 180, false},
        {RuntimePlatform::Android, Type::eFrontFacing, 0, true},
        {RuntimePlatform::Android, Type::eFrontFacing, 90, true},
        {RuntimePlatform::Android, Type::eRear, 180, true},
        {RuntimePlatform::Android, Type::eRear, 0, false},
        {RuntimePlatform::IPhonePlayer, Type::eFrontFacing, 180, true},
        {RuntimePlatform::IPhonePlayer, Type::eFrontFacing, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.platform) << " " << static_cast<int>(c.type) << " "
                                        << c.rotation);
        Runtime::Current()->app().platform = c.platform;
        cam->ShowWebCamera(c.type);
        Frame(3);
        ASSERT_TRUE(cam->webcamTexture);
        // The orientation changes only once the feed is running, so the correction has to come
        // from the per-frame update and not from the start of the run.
        cam->webcamTexture->SimulateOrientation(c.rotation, false);
        Frame();
        // The expectation is built from the unflipped originalScale, not from the current scale,
        // whose y may already be negative.
        const Vector3 s = cam->originalScale();
        EXPECT_EQ(cam->transform()->localScale(), c.flipped ? Vector3(s.x, -s.y, s.z) : s);
    }
}

// The Lua global cam is a controller the script creates, separate from the fixture's member.
// Showing and switching need frames between the chunks before the device name can be read, whereas
// hiding clears the texture at once, within the same chunk. The last call starts a run that no
// further frame follows, so the test ends with it still pending.
TEST_F(CamDeviceControllerTest, ScriptsShowSwitchAndHideTheCamera) {
    touchtest::ToolkitScript script;
    Devices({REAR, FRONT});
    ASSERT_TRUE(script.Run(R"(
        cam = CamDeviceController()
        assert(CamDeviceController.E_CamDeviceType.eTypeCount == 2)
        cam:ShowWebCamera(CamDeviceController.E_CamDeviceType.eFrontFacing)
    )"));
    Frame(3);
    ASSERT_TRUE(script.Run(R"(
        assert(cam.webcamTexture.deviceName == "Selfie")
        cam:SwitchWebCamera()
    )"));
    Frame(3);
    ASSERT_TRUE(script.Run(R"(
        assert(cam.webcamTexture.deviceName == "Back")
        cam:HideWebCamera()
        assert(cam.webcamTexture == nil)
        cam:ShowWebCameraRearFacing()
    )"));
}

} // namespace

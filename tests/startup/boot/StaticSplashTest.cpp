/*
 * Checks the splash from the choice of its picture to its end: the file picked for the screen's
 * orientation, the scale of the quad that covers the view, and the fade that ends in destruction.
 * Pictures are written first, then a Runtime is made with the folder and the screen size, then
 * Show is called, since it depends on both. Show sets Current; Hide clears it at once but leaves
 * the object alive for the fade, so an old and a new splash can exist together. One test reads the
 * composed pixels, and the last two take the folder from a web server.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "startup/boot/StaticSplash.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

constexpr float PI = 3.14159265f;

// The pixels are left as the texture makes them; the callers need only a readable picture of a
// known size.
std::string Png(int width, int height) {
    engine::Texture2D texture(width, height);
    return texture.EncodeToPNG();
}

// The shipped folder may be a path or a web address. The safe area is the whole screen, so it
// doesn't narrow the view.
engine::RuntimeOptions Options(const std::string& shipped, int width, int height) {
    engine::RuntimeOptions o;
    o.app.streamingAssetsPath = shipped;
    o.screen.width = width;
    o.screen.height = height;
    o.screen.safeArea = engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    return o;
}

// Leaves out objects already asked to be destroyed, which can still be in the list of roots until
// the engine removes them.
std::vector<engine::SceneObject*> Splashes() {
    std::vector<engine::SceneObject*> out;
    for (engine::SceneObject* o : engine::SceneObject::AllRootObjects())
        if (o->name == StaticSplash::OBJECT_NAME && !o->IsDestroyRequested()) out.push_back(o);
    return out;
}

// The view's height one unit in front of a default camera.
float ViewHeight() { return 2.0f * std::tan(60.0f / 2 * PI / 180); }

class StaticSplashTest : public ::testing::Test {
protected:
    // Not done in the constructor, because each test first writes its pictures and chooses its
    // screen size.
    void Start(int width, int height) {
        rt = std::make_unique<engine::Runtime>(Options(shipped.Path().string(), width, height));
    }
    // Steps at 60 frames a second. The count is rounded, not cut off, so that a product slightly
    // below a whole number loses no frame: 0.2 s gives 12 steps.
    void Steps(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) rt->Step(1.0f / 60);
    }

    // The runtime is declared last and so destroyed first, while the folder and the log capture
    // still exist.
    test_support::TempFolder shipped{"splash"};
    test_support::LogCapture log;
    std::unique_ptr<engine::Runtime> rt;
};

// A screen and a picture with the expected scale. scaleX and scaleY are multiples of the view's
// height; scaleZ is 0 when a picture is shown and 1 when the bare quad covers the view.
struct PictureCase {
    std::string name;
    int screenWidth, screenHeight;
    std::string file;          // the picture written into "Splash/", "" for none
    int pictureWidth, pictureHeight;
    bool expectPicture;
    // The expected quad scale in view units (the view's height is 1 here).
    float scaleX, scaleY, scaleZ;
};

// GoogleTest finds this by the argument's type and prints the case name in its messages instead of
// the struct's bytes.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class StaticSplashPictureTest : public StaticSplashTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(StaticSplashPictureTest, PicksThePictureAndCoversTheView) {
    const PictureCase& c = GetParam();
    if (!c.file.empty()) test_support::WriteFile(shipped / ("Splash/" + c.file), Png(c.pictureWidth, c.pictureHeight));
    // The other orientation's picture is there too, so a wrong pick shows as the wrong size.
    test_support::WriteFile(shipped / "Splash/Unused.png", Png(1, 1));
    Start(c.screenWidth, c.screenHeight);

    StaticSplash::Show("Splash");
    StaticSplash* splash = StaticSplash::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(StaticSplash::LastSplashPath(), "Splash");
    engine::SceneObject* object = splash->gameObject();
    EXPECT_EQ(object->name, "__StaticSplash__");
    EXPECT_EQ(object->transform()->position().x, 1000);
    EXPECT_EQ(object->scene(), rt->Scenes().persistentScene()); // kept across scene loads
    auto* camera = object->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    // A camera with a higher depth draws later. Clearing only the depth buffer keeps the colours
    // the scene has drawn, which a fading picture needs behind it.
    EXPECT_EQ(camera->depth(), 99);
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::Depth);

    ASSERT_NE(splash->mSplashQuad, nullptr);
    EXPECT_EQ(splash->mSplashQuad->name, "__splashQuad");
    EXPECT_EQ(splash->mSplashQuad->transform()->parent(), object->transform());
    // One unit in front of the camera, the distance for which ViewHeight is worked out.
    EXPECT_EQ(splash->mSplashQuad->transform()->localPosition().z, 1);
    ASSERT_NE(splash->QuadMaterial(), nullptr);
    // Checked on its own, since otherwise the comparison below could hold with two null shaders.
    ASSERT_NE(engine::Shader::Find("KXShader/Color"), nullptr);
    EXPECT_EQ(splash->QuadMaterial()->shader, engine::Shader::Find("KXShader/Color"));
    EXPECT_EQ(splash->Picture() != nullptr, c.expectPicture);
    // Without a picture both sides are null, so this also checks that no texture is left on the
    // material.
    EXPECT_EQ(splash->QuadMaterial()->mainTexture(), splash->Picture());

    const engine::Vector3 scale = splash->mSplashQuad->transform()->localScale();
    // 2 * tan(30 degrees), about 1.155. In the first case the quad is thus about 2.31 wide and
    // 1.73 high.
    const float h = ViewHeight();
    EXPECT_NEAR(scale.x, c.scaleX * h, 1e-3);
    EXPECT_NEAR(scale.y, c.scaleY * h, 1e-3);
    EXPECT_NEAR(scale.z, c.scaleZ, 1e-6);
    // Holds for the cases without a picture too: a missing file is not logged as an error.
    EXPECT_TRUE(log.Texts({engine::LogType::Error}).empty());
}

// The larger of the two ratios of view to picture scales both sides. For 2000x1000 the view is 2
// by 1; 2/1024 is more than 1/768, so the quad is 2 wide and 2 * 768 / 1024 = 1.5 high. For
// 1000x2000 the view is 0.5 by 1; 1/1024 is more than 0.5/768, so it is 1 high and 0.75 wide.
INSTANTIATE_TEST_SUITE_P(
    Screens, StaticSplashPictureTest,
    ::testing::Values(
        // A view twice as wide as high: the width ratio wins and the picture is cropped at top and bottom.
        PictureCase{"LandscapeWidthRatio", 2000, 1000, "Default-Landscape.png", 1024, 768, true, 2.0f, 1.5f, 0},
        // A tall view: the height ratio wins and the sides are cropped.
        PictureCase{"PortraitHeightRatio", 1000, 2000, "Default-Portrait.png", 768, 1024, true, 0.75f, 1.0f, 0},
        // A square screen counts as portrait.
        PictureCase{"SquareIsPortrait", 1000, 1000, "Default-Portrait.png", 100, 100, true, 1, 1, 0},
        // Only the landscape picture on a square screen: no picture, the quad covers the view.
        PictureCase{"SquareIgnoresLandscape", 1000, 1000, "Default-Landscape.png", 100, 100, false, 1, 1, 1},
        PictureCase{"NoPicture", 2000, 1000, "", 0, 0, false, 2, 1, 1}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST_F(StaticSplashTest, UnreadablePictureShowsTheWholeViewQuad) {
    // The name is right for a landscape screen, so the file is found and it is the decoding that
    // fails. The result is the same as with no file.
    test_support::WriteFile(shipped / "Splash/Default-Landscape.png", "not a picture");
    Start(2000, 1000);
    StaticSplash::Show("Splash");
    ASSERT_NE(StaticSplash::Current(), nullptr);
    EXPECT_EQ(StaticSplash::Current()->Picture(), nullptr);
    const engine::Vector3 scale = StaticSplash::Current()->mSplashQuad->transform()->localScale();
    EXPECT_NEAR(scale.x, 2 * ViewHeight(), 1e-3);
    EXPECT_NEAR(scale.y, ViewHeight(), 1e-3);
    EXPECT_EQ(scale.z, 1);
}

TEST_F(StaticSplashTest, SecondShowAndHideWithoutSplashAreRefused) {
    Start(800, 600);
    // Nothing is shown yet, so this call only logs an error.
    StaticSplash::Hide();
    EXPECT_EQ(log.Texts({engine::LogType::Error}), std::vector<std::string>{"需要先调用StaticSplash.Show"});
    StaticSplash::Show("A");
    StaticSplash* first = StaticSplash::Current();
    // Refused while the first is current: the object and the remembered path stay those of "A".
    StaticSplash::Show("B");
    EXPECT_EQ(StaticSplash::Current(), first);
    EXPECT_EQ(StaticSplash::LastSplashPath(), "A");
    EXPECT_EQ(Splashes().size(), 1u);
    // The list has grown by one message, so each refused call logs once.
    EXPECT_EQ(log.Texts({engine::LogType::Error}),
              (std::vector<std::string>{"需要先调用StaticSplash.Show", "仅能存在一个静态Splash!"}));
}

TEST_F(StaticSplashTest, FadeWaitsThenClearsAlphaAndDestroysWhileANewSplashShows) {
    test_support::WriteFile(shipped / "S/Default-Landscape.png", Png(4, 4));
    Start(800, 600);
    StaticSplash::Show("S");
    StaticSplash* old = StaticSplash::Current();
    // Three ways to hold on to the old splash: the Ref shows when its object is destroyed, the
    // shared pointer keeps the material readable, and the weak one does not keep the picture
    // alive.
    engine::Ref<engine::SceneObject> oldObject(old->gameObject());
    std::shared_ptr<engine::Material> material = old->QuadMaterial();
    std::weak_ptr<engine::Texture2D> picture = old->Picture();
    ASSERT_FALSE(picture.expired());
    // With an alpha of 0 at the start, the checks of the fade would prove nothing.
    const float startAlpha = material->color().a;
    ASSERT_GT(startAlpha, 0);

    StaticSplash::Hide();
    // Cleared in the same frame, before the fade begins, which is why the next Show is accepted.
    EXPECT_EQ(StaticSplash::Current(), nullptr);
    StaticSplash::Show("S");
    StaticSplash* fresh = StaticSplash::Current();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(Splashes().size(), 2u);

    // The times add up: 0.1 s lies within the delay of 0.15 s, 0.3 s is half way through the fade,
    // and 0.5 s is past its end at 0.45 s.
    Steps(0.1f); // still in the delay
    EXPECT_FLOAT_EQ(material->color().a, startAlpha);
    Steps(0.2f); // 0.15 s into the 0.3 s fade
    EXPECT_NEAR(material->color().a, startAlpha * 0.5f, 0.05f);
    EXPECT_TRUE(oldObject);
    Steps(0.2f);
    EXPECT_FALSE(oldObject);
    EXPECT_EQ(Splashes(), std::vector<engine::SceneObject*>{fresh->gameObject()});
    // The new splash has a material of its own; sharing one would have faded it along with the
    // old.
    EXPECT_EQ(fresh->QuadMaterial()->color().a, startAlpha);
    EXPECT_TRUE(log.Texts({engine::LogType::Error}).empty());
}

// The engine's built-in splash shader draws the picture over the scene's camera, tinted by the fading colour.
TEST_F(StaticSplashTest, ThePictureCoversTheSceneAndFadesOutOnScreen) {
    engine::Texture2D red(8, 8);
    red.SetPixels(std::vector<engine::Color>(64, engine::Color(1, 0, 0, 1)));
    test_support::WriteFile(shipped / "S/Default-Landscape.png", red.EncodeToPNG());
    Start(160, 90);
    // A blue scene under a red picture: the blue channel tells how much of the scene shows
    // through.
    auto* scene = engine::SceneObject::Create("Main Camera")->AddComponent<engine::Camera>();
    scene->clearFlags = engine::CameraClearFlags::SolidColor;
    scene->backgroundColor = engine::Color(0, 0, 1, 1);
    // Renders anew at each call, so the pixel belongs to the state of that moment.
    auto centre = [] {
        engine::Compositor::RenderScreen();
        const engine::PixelBuffer& frame = engine::Compositor::screenFrame();
        return frame.Get(frame.width() / 2, frame.height() / 2);
    };
    ASSERT_EQ(centre().b, 255); // the scene alone

    StaticSplash::Show("S");
    ASSERT_NE(engine::Shader::Find(StaticSplash::SHADER_NAME), nullptr);
    engine::Color32 shown = centre();
    EXPECT_EQ(shown.r, 255);
    EXPECT_EQ(shown.b, 0);

    StaticSplash::Hide();
    // 0.15 s of delay and half of the 0.3 s fade give an even mix of red and blue, about 128 each.
    // The tolerance of 30 allows for a few frames either way.
    Steps(0.3f); // half way through the fade
    engine::Color32 fading = centre();
    EXPECT_NEAR(fading.r, 128, 30);
    EXPECT_NEAR(fading.b, 128, 30);
    // 0.6 s in all, past the end at 0.45 s, so only the scene is left.
    Steps(0.3f);
    EXPECT_EQ(centre().b, 255);
    EXPECT_TRUE(log.Texts({engine::LogType::Error, engine::LogType::Warning}).empty());
}

using StaticSplashWebTest = testserver::TestServerFixture;

// Inside an Android package the shipped folder is an address: the picture is read through a web request.
TEST_F(StaticSplashWebTest, ReadsThePictureFromAnAddress) {
    // The screen below is 600 by 1200, so the portrait picture is the one to be asked for.
    WriteFile("data/Splash/Default-Portrait.png", Png(30, 60));
    engine::Runtime rt(Options(Url("/data"), 600, 1200));
    StaticSplash::Show("Splash");
    ASSERT_NE(StaticSplash::Current(), nullptr);
    // Read without stepping a frame: the picture is there when Show returns.
    ASSERT_NE(StaticSplash::Current()->Picture(), nullptr);
    EXPECT_EQ(StaticSplash::Current()->Picture()->width(), 30);
    // One request for the file, not a check followed by a second read.
    EXPECT_EQ(server->RequestsTo("/data/Splash/Default-Portrait.png").size(), 1u);
}

// The server has no such file. The splash is still created and stays current, only without a
// picture.
TEST_F(StaticSplashWebTest, MissingPictureAtAnAddressShowsNoPicture) {
    engine::Runtime rt(Options(Url("/data"), 600, 1200));
    StaticSplash::Show("Splash");
    ASSERT_NE(StaticSplash::Current(), nullptr);
    EXPECT_EQ(StaticSplash::Current()->Picture(), nullptr);
}

} // namespace

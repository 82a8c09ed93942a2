// Screenshots: captures of a small scene, clipping, PNG and copy saves, album saves through the host, and the
// watermark job on the frame clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bridge/BridgeBindings.h"
#include "core/bridge/ZNApplication.h"
#include "core/bridge/ZNUtils.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Host calls are told apart by Java method and action: a RETSTRING call is a question whose
// scripted answer the code uses, while a VOID call is a notice the tests count and read back.
// Taking the class name from ZNUtils keeps the scripted answers matched to the class the code
// really calls.
const std::string BRIDGE = ZNUtils::JAVA_CLASS;
const std::string RETSTRING = "android_callaction_retstring";
const std::string VOID = "android_callaction_void";

constexpr Color32 RED{255, 0, 0, 255};
constexpr Color32 BLUE{0, 0, 255, 255};
constexpr Color32 GREEN{0, 255, 0, 255};
// The camera background of 0.25 gives 0.25 * 255 = 63.75, stored as 64. The alpha here is 255
// because this is how the background must read in a capture without transparency.
constexpr Color32 GREY{64, 64, 64, 255};
constexpr int WIDTH = 40;
constexpr int HEIGHT = 30;

// Handed to the Runtime member, so the 40 x 30 screen is in place before SetUp creates the camera.
RuntimeOptions SmallScreen() {
    RuntimeOptions o;
    o.screen.width = WIDTH;
    o.screen.height = HEIGHT;
    o.screen.safeArea = Rect(0, 0, WIDTH, HEIGHT);
    return o;
}

// Point filtering keeps a sprite's edge from blending with its neighbour, which the exact colour
// comparisons depend on. The cast on w makes the whole product std::size_t arithmetic.
std::shared_ptr<Texture2D> Solid(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(w) * h, c));
    t->filterMode = FilterMode::Point;
    t->Apply();
    return t;
}

// Decodes a written picture file.
std::shared_ptr<Texture2D> ReadPicture(const fs::path& path) {
    // A missing file and bytes that do not decode both give null, so one null check in a test
    // covers both. The missing case is tested first because the bytes are dereferenced for
    // decoding.
    std::optional<std::string> bytes = AtomicFile::Read(path);
    auto t = std::make_shared<Texture2D>();
    if (!bytes || !t->LoadImage(*bytes)) return nullptr;
    return t;
}

// A 40 x 30 screen whose main camera maps world units onto pixels, cleared to grey (transparent grey for
// the transparent captures); a red sprite over [5, 15)^2 and, on top of it, a blue one over [10, 20)^2.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        PlayerPrefs::SetStore(nullptr);
        // The Runtime member already exists when SetUp runs, so the fake host is installed into a
        // running engine and before any capture or save can ask it something.
        JavaHost::Install(host);
        SceneObject* o = SceneObject::Create("Main Camera");
        o->tag = Camera::MAIN_CAMERA_TAG;
        // The camera sits at (20, 15), and an orthographic size is half the visible height, here
        // 15. The view is therefore 30 units high for 30 pixels, one unit per pixel, with world
        // (0, 0) at the lower left corner of the screen.
        o->transform()->SetPosition(Vector3(WIDTH * 0.5f, HEIGHT * 0.5f, -10.0f));
        camera = o->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = HEIGHT * 0.5f;
        camera->clearFlags = CameraClearFlags::SolidColor;
        // The zero alpha tells the two capture modes apart: a plain capture must turn it into 255,
        // a transparent one must keep it.
        camera->backgroundColor = Color(0.25f, 0.25f, 0.25f, 0.0f);
        red = AddSprite("Red", RED, Vector3(5, 5, 0), 0);
        blue = AddSprite("Blue", BLUE, Vector3(10, 10, 0), 1);
    }

    // With the pivot at the lower left and one pixel per unit, the 10 x 10 sprite covers at to at
    // + 10, the upper edge excluded. Where sprites overlap, the higher order is drawn on top, so
    // blue (1) covers red (0).
    SceneObject* AddSprite(const char* name, Color32 colour, const Vector3& at, int order) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(at);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Create(Solid(10, 10, colour), Rect(0, 0, 10, 10), Vector2(0, 0), 1.0f);
        r->sortingOrder = order;
        return o;
    }

    // The host's album folder for a folder name, under the scratch folder.
    void AnswerAlbumFolder() {
        // The path is worked out per question from the folder name sent along, so "Kids" gives
        // album/Kids under the scratch folder. Only a path is answered and no folder is made, so a
        // save has to create it.
        host->Answer(BRIDGE, RETSTRING, ZNUtils::ACTION_RETSTR_GET_ALBUM_PATH,
                     [this](const JavaCall& call) -> std::optional<std::string> {
                         return (scratch / "album" / call.text).string();
                     });
    }
    std::vector<JavaCall> VoidCalls() { return host->CallsTo(VOID); }

    // Members are built in this order and destroyed in reverse, so the Runtime exists before the
    // host, the scratch folder and the log capture, and outlives them.
    Runtime rt{SmallScreen()};
    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
    test_support::TempFolder scratch{"screenshots"};
    Camera* camera = nullptr;
    SceneObject* red = nullptr;
    SceneObject* blue = nullptr;
    test_support::LogCapture log;
};

TEST_F(ScreenshotTest, ACaptureHoldsTheCameraPicturePixelForPixel) {
    std::shared_ptr<Texture2D> shot = ZNUtils::CaptureScreen(false, -1);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width(), WIDTH);
    ASSERT_EQ(shot->height(), HEIGHT);
    // The points sit on both sides of the sprite edges. (14, 5) is red's last column and (15, 5)
    // is already background; (12, 12) lies in both squares and shows blue, while (17, 17) is in
    // blue alone. (0, 0) and (39, 29) are opposite corners of the screen.
    struct Case {
        int x, y;
        Color32 colour;
    };
    // Without alpha the transparent background reads opaque.
    for (const Case& c : std::vector<Case>{{7, 7, RED}, {12, 12, BLUE}, {17, 17, BLUE}, {4, 7, GREY}, {25, 25, GREY},
                                           {14, 5, RED}, {15, 5, GREY}, {0, 0, GREY}, {39, 29, GREY}})
        EXPECT_EQ(shot->GetPixel32(c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(ZNUtils::GetLastScreenshotTexture2D(), shot);
    // The camera had no target before the capture, so it must have none afterwards, or it would go
    // on drawing into the capture instead of the screen.
    EXPECT_EQ(camera->targetTexture, nullptr);
    // The render target stays available after the capture, until it is released.
    ASSERT_NE(ZNUtils::s_lastCSRender(), nullptr);
    EXPECT_EQ(ZNUtils::s_lastCSRender()->width(), WIDTH);

    // The next capture reuses the picture and sees the scene as it is now.
    blue->SetActive(false);
    // This is the same texture object, so a caller still holding the first picture sees its pixels
    // change. With blue hidden, (12, 12) shows the red beneath it and (17, 17), outside red's
    // square, falls back to the background.
    EXPECT_EQ(ZNUtils::CaptureScreen(camera, false, -1), shot);
    EXPECT_EQ(shot->GetPixel32(12, 12), RED);
    EXPECT_EQ(shot->GetPixel32(17, 17), GREY);
}

// Only the background is see-through: it keeps alpha 0, while the comparison with RED also demands
// alpha 255 inside the sprite.
TEST_F(ScreenshotTest, ATransparentCaptureKeepsTheBackgroundsAlpha) {
    std::shared_ptr<Texture2D> shot = ZNUtils::CaptureScreen(true, -1);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetPixel32(25, 25).a, 0);
    EXPECT_EQ(shot->GetPixel32(7, 7), RED);
}

TEST_F(ScreenshotTest, ACullingMaskHidesLayersForTheCaptureOnly) {
    blue->layer = 8;
    // The mask has every bit set except bit 8, so blue on layer 8 is left out and red is still
    // drawn.
    std::shared_ptr<Texture2D> shot = ZNUtils::CaptureScreen(false, ~(1 << 8));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetPixel32(12, 12), RED);
    EXPECT_EQ(shot->GetPixel32(17, 17), GREY);
    // The mask passed in applies to the one capture; the camera's own value of -1, meaning all
    // layers, has to be back afterwards.
    EXPECT_EQ(camera->cullingMask, -1);
}

TEST_F(ScreenshotTest, TheCaptureTargetFollowsTheScreenSizeAndTheCameraKeepsItsOwnTarget) {
    ZNUtils::CaptureScreen(false, -1);
    std::shared_ptr<Texture2D> before = ZNUtils::GetLastScreenshotTexture2D();
    auto own = std::make_shared<RenderTexture>(8, 8);
    // The camera now has an 8 x 8 target of its own. The capture must still take its size from the
    // screen, 20 x 10, and hand this target back at the end.
    camera->targetTexture = own;
    Screen::SetResolution(20, 10);
    std::shared_ptr<Texture2D> shot = ZNUtils::CaptureScreen(false, -1);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 20);
    EXPECT_EQ(shot->height(), 10);
    EXPECT_EQ(ZNUtils::s_lastCSRender()->width(), 20);
    EXPECT_EQ(ZNUtils::s_lastCSRender()->height(), 10);
    // Unlike a repeat capture at the same size, a changed size destroys the old picture. The
    // shared pointer held here is still not null, so only the life flag shows that the texture is
    // gone.
    EXPECT_FALSE(before->Life()->alive);
    EXPECT_EQ(camera->targetTexture, own);
}

TEST_F(ScreenshotTest, WithoutAMainCameraThereIsNoCapture) {
    // The main camera is found by its tag, so changing the tag is enough to lose it although the
    // camera still exists and could draw.
    camera->gameObject()->tag = "Untagged";
    EXPECT_EQ(ZNUtils::CaptureScreen(false, -1), nullptr);
    EXPECT_TRUE(log.HasLine("ZNUtils CaptureScreen: not found the mainCamera."));
}

TEST_F(ScreenshotTest, AClipReplacesTheScreenshotWithARectangleOfTheCapture) {
    // A clip needs a capture to cut from; without one it answers null and logs exactly one error.
    EXPECT_EQ(ZNUtils::ClipCaptureScreenTexture(0, 0, 4, 4, false), nullptr);
    ASSERT_EQ(log.Errors(), std::vector<std::string>{"Please use CaptureScreen before call me!"});

    std::shared_ptr<Texture2D> full = ZNUtils::CaptureScreen(false, -1);
    // Clip pixel (x, y) is screen pixel (x + 5, y + 5), so the cut covers screen 5 to 14 in both
    // directions.
    std::shared_ptr<Texture2D> clip = ZNUtils::ClipCaptureScreenTexture(5, 5, 10, 10, false);
    ASSERT_NE(clip, nullptr);
    // The clip takes the place of the full picture, which is destroyed. Code that kept a pointer
    // to the full capture must not go on using it.
    EXPECT_FALSE(full->Life()->alive);
    EXPECT_EQ(clip->width(), 10);
    EXPECT_EQ(clip->height(), 10);
    EXPECT_EQ(clip->GetPixel32(0, 0), RED);    // screen (5, 5)
    EXPECT_EQ(clip->GetPixel32(9, 9), BLUE);   // screen (14, 14)
    EXPECT_EQ(clip->GetPixel32(9, 0), RED);    // screen (14, 5)
    EXPECT_EQ(ZNUtils::GetLastScreenshotTexture2D(), clip);
    // A size without pixels changes nothing.
    EXPECT_EQ(ZNUtils::ClipCaptureScreenTexture(0, 0, 0, 5, false), clip);
    EXPECT_TRUE(clip->Life()->alive);
}

TEST_F(ScreenshotTest, SavingWritesAWholePngInPlaceOfTheOldFile) {
    // With nothing captured the save fails and must not leave an empty file behind.
    EXPECT_FALSE(ZNUtils::SaveLastScreenshot((scratch / "none.png").string(), false));
    EXPECT_FALSE(fs::exists(scratch / "none.png"));

    ZNUtils::CaptureScreen(false, -1);
    const fs::path target = scratch / "shots" / "shot.png";
    test_support::WriteFile(target, "an older, longer file that must not survive in any part");
    ASSERT_TRUE(ZNUtils::SaveLastScreenshot(target.string(), false));
    std::shared_ptr<Texture2D> saved = ReadPicture(target);
    ASSERT_NE(saved, nullptr);
    // PNG loses nothing, so the decoded file has to match the screenshot in every pixel.
    EXPECT_EQ(saved->GetPixels32(), ZNUtils::GetLastScreenshotTexture2D()->GetPixels32());
    // Written beside the target and renamed: nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);

    // A folder where the file should go cannot be replaced: a failure, and the folder stays.
    fs::create_directories(scratch / "taken.png");
    EXPECT_FALSE(ZNUtils::SaveLastScreenshot((scratch / "taken.png").string(), false));
    EXPECT_TRUE(fs::is_directory(scratch / "taken.png"));
}

TEST_F(ScreenshotTest, AScreenshotLoadedFromAFileIsSavedAsTheSameBytes) {
    // A JPEG: saving must copy it, not encode a PNG of the decoded picture.
    const fs::path source = scratch / "photo.jpg";
    test_support::WriteFile(source, Solid(6, 4, GREEN)->EncodeToJPG(90));
    // A loaded picture becomes the last screenshot and its file name is remembered; that name is
    // what lets a later save copy the file. No camera drew it, so there is no render target.
    std::shared_ptr<Texture2D> loaded = ZNUtils::CaptureScreenFromFile(source.string());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 6);
    EXPECT_EQ(ZNUtils::s_lastCSFromFileName(), source.string());
    EXPECT_EQ(ZNUtils::s_lastCSRender(), nullptr);

    const fs::path copy = scratch / "copy.png";
    ASSERT_TRUE(ZNUtils::SaveLastScreenshot(copy.string(), true));
    // The bytes decide, not the ending: copy.png holds the JPEG data unchanged. Encoding the
    // picture again would give different bytes.
    EXPECT_EQ(AtomicFile::Read(copy), AtomicFile::Read(source));
    // The same with a "file://" address.
    ASSERT_NE(ZNUtils::CaptureScreenFromFile("file://" + source.string()), nullptr);

    // A picture that does not load leaves nothing to save.
    EXPECT_EQ(ZNUtils::CaptureScreenFromFile((scratch / "missing.jpg").string()), nullptr);
    // A failed load also forgets the file name of the previous one. Otherwise the save below would
    // copy the old photo as if it were the new picture.
    EXPECT_EQ(ZNUtils::s_lastCSFromFileName(), std::nullopt);
    EXPECT_FALSE(ZNUtils::SaveLastScreenshot((scratch / "again.png").string(), false));
    EXPECT_FALSE(loaded->Life()->alive);
}

TEST_F(ScreenshotTest, TheTemporaryFolderComesFromTheHostWithAFinalSlash) {
    struct Case {
        const char* answer;
        const char* folder;
    };
    // The slash is added only where it is missing, so callers can append a bare file name:
    // "/data/tmp" gains one and "/data/tmp/" is not doubled.
    for (const Case& c : std::vector<Case>{{"", ""}, {"/data/tmp", "/data/tmp/"}, {"/data/tmp/", "/data/tmp/"}}) {
        // Each round replaces the answer and expects the new folder at once, so the path may not
        // be cached between calls.
        host->Answer(BRIDGE, RETSTRING, ZNUtils::ACTION_RETSTR_TEMPORARY_PATH, c.answer);
        EXPECT_EQ(ZNUtils::GetTemporaryFolderPath(), c.folder) << c.answer;
    }
    EXPECT_EQ(host->CallsTo(RETSTRING).back().text, "");
}

TEST_F(ScreenshotTest, TemporaryAndDiskSavesAnswerThePathTheyWrote) {
    auto texture = Solid(3, 2, BLUE);
    const fs::path gif = scratch / "in" / "anim.gif";
    test_support::WriteFile(gif, "GIF89a\x01\x00\x01\x00 frames");
    // Without a temporary folder nothing is written anywhere.
    EXPECT_EQ(ZNUtils::SaveLastScreenshot(false), std::nullopt);
    EXPECT_EQ(ZNUtils::SaveTextureToTemporaryFolderPath(texture.get()), std::nullopt);
    EXPECT_EQ(ZNUtils::SaveGifToTemporaryFolderPath(gif.string()), std::nullopt);

    const std::string temp = (scratch / "temp").string();
    // The answer has no final slash and the folder does not exist yet. The expected paths below
    // therefore also check that one slash is put in and that saving creates the folder.
    host->Answer(BRIDGE, RETSTRING, ZNUtils::ACTION_RETSTR_TEMPORARY_PATH, temp);
    EXPECT_EQ(ZNUtils::SaveLastScreenshot(false), std::nullopt); // nothing captured
    ZNUtils::CaptureScreen(false, -1);
    EXPECT_EQ(ZNUtils::SaveLastScreenshot(false), temp + "/screenshot.png");
    // Each kind of temporary save has one fixed file name, so a later save of the same kind lands
    // on the same path. A caller who needs to keep the file has to move or copy it first.
    EXPECT_EQ(ZNUtils::SaveTextureToTemporaryFolderPath(texture.get()), temp + "/temptexture.png");
    EXPECT_EQ(ZNUtils::SaveGifToTemporaryFolderPath(gif.string()), temp + "/tempgif.gif");
    // A GIF is copied byte for byte and never decoded, so its frames survive.
    EXPECT_EQ(AtomicFile::Read(temp + "/tempgif.gif"), AtomicFile::Read(gif));
    std::shared_ptr<Texture2D> back = ReadPicture(temp + "/temptexture.png");
    ASSERT_NE(back, nullptr);
    // (2, 1) is the last pixel of the 3 x 2 texture.
    EXPECT_EQ(back->GetPixel32(2, 1), BLUE);

    const std::string disk = (scratch / "disk" / "t.png").string();
    EXPECT_EQ(ZNUtils::SaveTextureToDisk(texture.get(), disk), disk);
    // A null texture is refused with an empty result rather than a crash.
    EXPECT_EQ(ZNUtils::SaveTextureToDisk(nullptr, disk + "2"), std::nullopt);
    EXPECT_EQ(ZNUtils::SaveGifToDisk(gif.string(), disk + ".gif"), disk + ".gif");
    EXPECT_EQ(ZNUtils::SaveGifToDisk((scratch / "nothing.gif").string(), disk + ".x"), std::nullopt);
    // A copy whose source is missing must not create its target.
    EXPECT_FALSE(fs::exists(disk + ".x"));
}

TEST_F(ScreenshotTest, AlbumSavesWriteANewFileAndTellTheHostItsPath) {
    AnswerAlbumFolder();
    auto texture = Solid(2, 2, RED);
    ZNUtils::SaveTextureToSystemAlbum(texture.get(), "Kids");
    ZNUtils::SaveTextureToSystemAlbum(texture.get(), "Kids");

    std::vector<JavaCall> asked = host->CallsTo(RETSTRING);
    // Each save asks for the folder once and sends two notices, so two saves make 2 questions and
    // 4 notices. The rescans are at indexes 0 and 2, the photo notices at 1 and 3.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].action, ZNUtils::ACTION_RETSTR_GET_ALBUM_PATH);
    EXPECT_EQ(asked[0].text, "Kids");
    std::vector<JavaCall> told = VoidCalls();
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[0].action, ZNUtils::ACTION_VOID_RESCAN_MEDIA_FILE);
    EXPECT_EQ(told[1].action, ZNUtils::ACTION_IOS_SAVEPHOTO_TO_ALBUM);
    EXPECT_EQ(told[1].text, "");
    // Two saves within one second keep two pictures.
    EXPECT_NE(told[0].text, told[2].text);
    for (const JavaCall& c : {told[0], told[2]}) {
        const fs::path file = c.text;
        EXPECT_EQ(file.parent_path(), scratch / "album" / "Kids");
        EXPECT_EQ(file.extension(), ".png");
        std::shared_ptr<Texture2D> saved = ReadPicture(file);
        ASSERT_NE(saved, nullptr) << c.text;
        EXPECT_EQ(saved->GetPixel32(1, 1), RED);
    }
    // Only the first name is held to the plain 14-digit time. The second save may fall in the same
    // second and then needs a different name.
    EXPECT_EQ(fs::path(told[0].text).stem().string().size(), 14u); // yyyyMMddHHmmss
}

TEST_F(ScreenshotTest, AGifGoesToTheAlbumNamedAfterItsFolder) {
    AnswerAlbumFolder();
    const fs::path gif = scratch / "Stickers" / "dance.gif";
    test_support::WriteFile(gif, "GIF89a frames");
    ZNUtils::SaveGifToSystemAlbum(gif.string());
    // The album is named by the folder holding the GIF: Stickers/dance.gif asks for "Stickers".
    // The file's own name plays no part in it.
    EXPECT_EQ(host->CallsTo(RETSTRING).at(0).text, "Stickers");
    std::vector<JavaCall> told = VoidCalls();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(fs::path(told[0].text).parent_path(), scratch / "album" / "Stickers");
    EXPECT_EQ(fs::path(told[0].text).extension(), ".gif");
    // The host is told the path of the copy, and that copy must hold the same bytes as the source.
    EXPECT_EQ(AtomicFile::Read(told[0].text), AtomicFile::Read(gif));
}

TEST_F(ScreenshotTest, TheLastScreenshotReachesTheAlbumOnlyWhenItWasSaved) {
    AnswerAlbumFolder();
    ZNUtils::SaveLastScreenshotToSystemAlbum("Shots");
    // With no screenshot there is no file, so the host must hear nothing.
    EXPECT_TRUE(VoidCalls().empty());

    ZNUtils::CaptureScreen(false, -1);
    ZNUtils::SaveLastScreenshotToSystemAlbum("Shots");
    std::vector<JavaCall> told = VoidCalls();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].action, ZNUtils::ACTION_VOID_RESCAN_MEDIA_FILE);
    EXPECT_EQ(fs::path(told[0].text).parent_path(), scratch / "album" / "Shots");
    EXPECT_NE(ReadPicture(told[0].text), nullptr);

    // A host without an album folder gets no rescan of a file that was never written.
    host->Answer(BRIDGE, RETSTRING, ZNUtils::ACTION_RETSTR_GET_ALBUM_PATH, "");
    ZNUtils::SaveLastScreenshotToSystemAlbum("Shots");
    ZNUtils::SaveTextureToSystemAlbum(Solid(1, 1, RED).get(), "Shots");
    // Still the two notices of the one good save: neither attempt without an album folder may add
    // another.
    EXPECT_EQ(VoidCalls().size(), 2u);
    // The count runs over the whole test, from its first call on.
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(ScreenshotTest, ReleasingDropsTheTargetAndThePicture) {
    // Both objects are held here so that their state can still be read after the release. Clearing
    // the shared state would not be enough: the texture and the target must be destroyed too, even
    // while others hold pointers to them.
    std::shared_ptr<Texture2D> shot = ZNUtils::CaptureScreen(false, -1);
    std::shared_ptr<RenderTexture> target = ZNUtils::s_lastCSRender();
    ZNUtils::ReleaseLastScreenshot();
    EXPECT_EQ(ZNUtils::GetLastScreenshotTexture2D(), nullptr);
    EXPECT_EQ(ZNUtils::s_lastCSRender(), nullptr);
    EXPECT_FALSE(shot->Life()->alive);
    EXPECT_FALSE(target->Life()->alive);
    EXPECT_FALSE(target->IsCreated());
}

// The watermark: a camera canvas whose picture child (a green square over screen [30, 36)^2) stays hidden
// until the job shows it; the app root runs the job's step every frame.
class WatermarkTest : public ScreenshotTest {
protected:
    void SetUp() override {
        // The base must run first, because it creates the camera the canvas is tied to below.
        ScreenshotTest::SetUp();
        SceneObject::Create("Root")->AddComponent<ZNApplication>();
        mark = SceneObject::Create("Watermark");
        auto* canvas = mark->AddComponent<Canvas>();
        // Tied to the camera, the canvas is part of what that camera draws and so ends up in a
        // capture.
        canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
        canvas->worldCamera = Ref<Component>(camera);
        SceneObject::Create("Label")->SetParent(mark, false); // no picture: skipped
        picture = SceneObject::Create("Logo");
        picture->SetParent(mark, false);
        auto* rect = picture->AddComponent<RectTransform>();
        // Anchors and pivot all sit at the lower left, so the anchored position is the picture's
        // lower left corner in screen pixels. Placed at (30, 20) with size 6 x 6, it covers x 30
        // to 35 and y 20 to 25.
        rect->SetAnchorMin(Vector2(0, 0));
        rect->SetAnchorMax(Vector2(0, 0));
        rect->SetPivot(Vector2(0, 0));
        rect->SetSizeDelta(Vector2(6, 6));
        rect->SetAnchoredPosition(Vector2(30, 20));
        picture->AddComponent<Image>()->SetColor(Color(0, 1, 0, 1));
        // It starts hidden, so a plain capture shows only background at this spot and green there
        // proves that the job showed the picture.
        picture->SetActive(false);
    }

    // Starts a job that reports into finished. A negative wait captures on the next step, while
    // zero needs one more; depth is the camera's depth while the job is pending.
    void Append(float waitTime, int depth) {
        ZNUtils::AppendWatermarkTemplate(
            mark, [this](std::shared_ptr<Texture2D> t) { finished.push_back(std::move(t)); }, waitTime, depth);
    }

    SceneObject* mark = nullptr;
    SceneObject* picture = nullptr;
    // Each callback adds one entry, so the size is the number of jobs that delivered a picture.
    std::vector<std::shared_ptr<Texture2D>> finished;
};

TEST_F(WatermarkTest, ThePictureIsFoundAmongTheDirectChildren) {
    // The child without an image is passed over, and the logo is found although it is inactive.
    EXPECT_EQ(ZNUtils::GetWatermarkTemplateTexture(mark), picture);
    // Only children are searched: the logo carries an image itself but has no children, so the
    // answer is null.
    EXPECT_EQ(ZNUtils::GetWatermarkTemplateTexture(picture), nullptr);
    EXPECT_EQ(ZNUtils::GetWatermarkTemplateTexture(nullptr), nullptr);
}

TEST_F(WatermarkTest, TheJobCapturesWithThePictureOnceTheWaitHasRunOut) {
    std::shared_ptr<Texture2D> shot = ZNUtils::CaptureScreen(false, -1);
    EXPECT_EQ(shot->GetPixel32(32, 22), GREY);
    Append(0.0f, 5);
    // Picture and camera depth change as soon as the job is added, not when the capture is taken.
    // Whatever is drawn while the job waits already shows the watermark.
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_EQ(camera->depth(), 5.0f);
    EXPECT_TRUE(ZNUtils::s_watermarkInfo().NeedAppendWatermark);

    rt.Step(1.0f / 60); // the wait turns negative
    // The wait is tested before it is lowered. The first step finds 0, which is not negative, and
    // leaves -1/60; the second finds that and captures.
    EXPECT_TRUE(finished.empty());
    rt.Step(1.0f / 60);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], ZNUtils::GetLastScreenshotTexture2D());
    EXPECT_EQ(finished[0]->GetPixel32(32, 22), GREEN);
    EXPECT_EQ(finished[0]->GetPixel32(12, 12), BLUE);
    // Finishing puts everything back: picture hidden, depth at its earlier 0, and the flag cleared
    // so that later steps do nothing.
    EXPECT_FALSE(picture->activeSelf());
    EXPECT_EQ(camera->depth(), 0.0f);
    EXPECT_FALSE(ZNUtils::s_watermarkInfo().NeedAppendWatermark);

    rt.Step(1.0f / 60); // once per job
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(WatermarkTest, ANegativeWaitCapturesOnTheNextLateStep) {
    ZNUtils::CaptureScreen(false, -1);
    Append(-1.0f, 3);
    rt.Step(1.0f / 60);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]->GetPixel32(35, 25), GREEN);
}

TEST_F(WatermarkTest, AClippedScreenshotComesBackAsAWholeScreen) {
    ZNUtils::CaptureScreen(false, -1);
    // The job takes a new capture instead of drawing onto the 8 x 8 clip, so the result is 40 wide
    // and holds (32, 22), a point outside the clip.
    ZNUtils::ClipCaptureScreenTexture(0, 0, 8, 8, false);
    Append(-1.0f, 3);
    rt.Step(1.0f / 60);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]->width(), WIDTH);
    EXPECT_EQ(finished[0]->GetPixel32(32, 22), GREEN);
}

TEST_F(WatermarkTest, ANewJobReplacesThePendingOneAndTheCameraKeepsItsDepth) {
    // A depth other than the default 0 shows which value is restored. It goes from -1 to 5 with
    // the first job, to 7 with the second, and must return to -1; remembering the depth at the
    // second call would wrongly restore 5.
    camera->SetDepth(-1.0f);
    ZNUtils::CaptureScreen(false, -1);
    std::vector<std::shared_ptr<Texture2D>> first;
    ZNUtils::AppendWatermarkTemplate(
        mark, [&](std::shared_ptr<Texture2D> t) { first.push_back(t); }, 10.0f, 5);
    Append(-1.0f, 7);
    EXPECT_EQ(camera->depth(), 7.0f);
    rt.Step(1.0f / 60);
    // The replaced job is dropped for good and its callback is never called, so a caller cannot
    // count on one callback per request.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(camera->depth(), -1.0f);
}

TEST_F(WatermarkTest, WithoutACaptureTheJobIsDropped) {
    // The refusal happens inside the call: the picture stays hidden and the depth untouched, so
    // there is nothing for a later step to undo.
    Append(-1.0f, 5);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Please use CaptureScreen before call me!"});
    EXPECT_FALSE(ZNUtils::s_watermarkInfo().NeedAppendWatermark);
    EXPECT_EQ(ZNUtils::s_watermarkInfo().WaitTime, 0.0f);
    EXPECT_FALSE(picture->activeSelf());
    EXPECT_EQ(camera->depth(), 0.0f);
    rt.Step(1.0f / 60);
    EXPECT_TRUE(finished.empty());
}

TEST_F(WatermarkTest, ScriptsCaptureSaveAndWatermark) {
    lua::ClassList classes;
    AddBridgeClasses(classes);
    LuaState lua;
    ASSERT_TRUE(classes.RegisterInto(lua));
    lua.Globals().Set("mark", mark);
    const std::string path = (scratch / "lua.png").string();
    lua.Globals().Set("path", path);
    // A failed assert in the script ends it and comes back as r.ok == false with the message in
    // r.error. The release comes right after the job is added and before any frame runs, so the
    // job's first step finds no screenshot.
    LuaCallResult r = lua.DoString(R"(
        local shot = ZNUtils.CaptureScreen(false, -1)
        assert(shot ~= nil and ZNUtils.GetLastScreenshotTexture2D() == shot)
        assert(ZNUtils.SaveLastScreenshot(path, false))
        seen = 0
        ZNUtils.AppendWatermarkTemplate(mark, function(t) seen = seen + 1 end, -1, 2)
        ZNUtils.ReleaseLastScreenshot()
        assert(ZNUtils.GetLastScreenshotTexture2D() == nil)
        assert(ZNUtils.SaveLastScreenshot(false) == nil)
    )");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(ReadPicture(path), nullptr);
    // The capture it waited for is gone: the job ends without a picture.
    rt.Step(1.0f / 60);
    // The Lua callback is not called with nil, it is not called at all. The picture and depth are
    // still put back, so a dropped job leaves no watermark on screen.
    EXPECT_EQ(lua.Globals().Get<int>("seen"), 0);
    EXPECT_FALSE(picture->activeSelf());
    EXPECT_EQ(camera->depth(), 0.0f);
}

} // namespace

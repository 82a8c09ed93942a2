// The boutique sample package, packed by the package builder from sample/packages/boutique and started as the
// shell starts a game, in runs of the whole app on one persistent folder: the shop floor's scene with its saved
// decorations, decorate mode fed real touches (Decorate, new decorations, a drag, Done), what the save wrote,
// a second run that places the same decorations again, and what the compositor draws of the floor; the saved
// mannequins dressed from the wardrobe and their coins collected by "All coins".
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsBindings.h"
#include "boutique/BoutiqueBindings.h"
#include "boutique/decoration/DecorationTool.h"
#include "boutique/decoration/MovableDecoration.h"
#include "boutique/model/GameDataManager.h"
#include "boutique/scene/P001Scene.h"
#include "boutique/shopfloor/CoinTab.h"
#include "boutique/shopfloor/Mannequin.h"
#include "core/CoreBindings.h"
#include "core/config/SettingReader.h"
#include "engine/input/InputSimulator.h"
#include "engine/lua/ClassList.h"
#include "engine/math/Color32.h"
#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/setup/EngineClasses.h"
#include "engine/setup/EngineSetup.h"
#include "engine/storage/PlayerPrefs.h"
#include "packages/PackageBindings.h"
#include "packages/PackageHooks.h"
#include "packages/loading/LoadPatterns.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/loading/SceneResourcesManager.h"
#include "shell/ShellBindings.h"
#include "startup/StartupBindings.h"
#include "startup/boot/GameManager.h"
#include "startup/lua/LuaClassHook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ToolkitBindings.h"
#include "tools/pack/lib/PackageBuilder.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// The sample's source folder. SetUp packs the boutique from it into a temporary folder, so the
// tests write nothing here.
const fs::path SAMPLE = PROJECT_SAMPLE;
// The settings asset of the sample names the game "Demo"; the boutique's records are kept under that name.
const std::string MOVABLE_KEY = "Demo-DecorationData-MovableDecoration";
const std::string MANNEQUIN_KEY = "Demo-DecorationData-Mannequin";
// The limit for FramesUntil: 600 steps of 1/60 s are 10 seconds of game time.
constexpr int MAX_FRAMES = 600;
// StartShop waits for this line and Count compares whole lines, so it must match the logged text
// exactly.
const std::string OPEN = "Boutique: the shop is open";

// Colours of the sample's flat pictures.
constexpr Color32 WALL{150, 190, 220, 255};
// Pixels are compared with these values exactly, without tolerance, so a recoloured sample picture
// needs the same change here.
constexpr Color32 GROUND{214, 180, 130, 255};
constexpr Color32 RED_DECORATION{200, 60, 60, 255};
constexpr Color32 GREEN_DECORATION{60, 160, 70, 255};

// Each test gets its own temporary folders and a freshly packed boutique. Calling StartShop again
// within a test acts as the next run of the app: the runtime is new, but the persistent folder and
// the log capture carry over.
class BoutiqueSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        pack::PackageBuildResult built = pack::PackageBuilder::Build(
            SAMPLE / "packages/boutique/package.json", SAMPLE / "packages/boutique", data / "AssetBundle/boutique");
        // A fatal failure in SetUp keeps the test body from running, so no test starts on a
        // half-built package.
        ASSERT_TRUE(built.ok) << built.error;
        // The message is evaluated only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(built.warnings.empty()) << built.warnings.front();
        fs::copy_file(SAMPLE / "host_answers.json", data / "host_answers.json");
    }
    void TearDown() override { StopApp(); }

    // Starts the app on the folders, as the runner does, and the boutique as the shell starts a game; runs
    // frames until the shop is open.
    void StartShop() {
        // Ends the previous run, if there was one, before its folders are used again.
        StopApp();
        RuntimeOptions options;
        options.simulatedClock = true;
        options.app.streamingAssetsPath = data;
        options.app.dataPath = data;
        // The same folder on each start: this is how saved decorations reach the next run.
        options.app.persistentDataPath = persistent;
        options.app.temporaryCachePath = cache;
        runtime = std::make_unique<Runtime>(options);
        EngineSetupOptions setup;
        setup.resourcesFolder = SAMPLE / "resources";
        InstallEngine(*runtime, setup);
        // The registrations, the class list and the load patterns below all have to be in place
        // before StartGame, which loads scenes and Lua code that depend on them.
        RegisterCoreTypes();
        RegisterPackageTypes();
        InstallPackageHooks();
        RegisterStartupTypes();
        LuaClassHook::SetClassList([](lua::ClassList& classes) {
            AddEngineClasses(classes);
            AddCoreClasses(classes);
            AddPackageClasses(classes);
            AddStartupClasses(classes);
            AddShellClasses(classes);
            AddToolkitClasses(classes);
            AddAnalyticsClasses(classes);
            AddBoutiqueClasses(classes);
        });
        RegisterShellTypes();
        RegisterToolkitTypes();
        RegisterAnalyticsTypes();
        RegisterBoutiqueTypes();
        // Both managers read from bundles, so the tests see what the package builder wrote under
        // data and not the loose source files.
        SceneResourcesManager::SetLoadPattern(std::make_shared<BundleLoadPattern>());
        ResourcesManager::SetLoadPattern(std::make_shared<BundleLoadPattern>());
        GameManager::Instance();
        GameManager::StartGame("Boutique");
        // The log still holds the lines of earlier runs. On a second start this is 1, and the wait
        // below ends only when the count reaches 2.
        const std::size_t opened = Count(OPEN);
        ASSERT_TRUE(FramesUntil([&] { return Count(OPEN) > opened; })) << Joined(log.Texts());
        // Scene and camera are looked up on each start, because those of an earlier run went with
        // its runtime.
        SceneObject* base = SceneObject::Find(P001Scene::SCENE_OBJECT_NAME);
        ASSERT_NE(base, nullptr);
        scene = base->GetComponent<P001Scene>();
        ASSERT_NE(scene, nullptr);
        camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        Frames(2);
    }
    void StopApp() {
        runtime.reset();
        // This cache is static and outlives the runtime; if kept, the next run would begin with
        // settings read by the one before.
        SettingReader::ResetCache();
        scene = nullptr;
    }

    // How often a line of this run and the ones before it was logged.
    std::size_t Count(const std::string& line) const {
        std::size_t n = 0;
        // The comparison adds 1 for an equal line and 0 otherwise; a line that merely contains the
        // text doesn't count.
        for (const std::string& text : log.Texts()) n += text == line;
        return n;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        return all;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Step(1.0f / 60);
    }
    template <class F>
    bool FramesUntil(F done) {
        // The condition is tested before the first step, so one that already holds costs no frame.
        // It is evaluated once more for the result, so it must not have side effects.
        for (int i = 0; i < MAX_FRAMES && !done(); ++i) runtime->Step(1.0f / 60);
        return done();
    }

    Vector2 Screen(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    }
    // A finger pressed at a world point, moved through the others one frame each, released.
    void Drag(Vector3 from, const std::vector<Vector3>& through) {
        // Press, each move and release fall into different frames, so the game sees them as
        // separate touch phases. Giving a point twice holds the finger there for a further frame.
        InputSimulator::PressTouch(0, Screen(from));
        Frames(1);
        // Remembers where the finger was last, so that it is lifted there. With no points to pass
        // through it stays at the start, which makes the gesture a tap.
        Vector3 at = from;
        for (Vector3 p : through) {
            at = p;
            InputSimulator::MoveTouch(0, Screen(at));
            Frames(1);
        }
        InputSimulator::ReleaseTouch(0, Screen(at));
        Frames(2);
    }
    void Tap(Vector3 world) { Drag(world, {}); }
    // Works by position, as a finger would: whatever lies in front at that point gets the touch. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void TapObject(const std::string& name) {
        SceneObject* o = SceneObject::Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name;
        Tap(o->transform()->position());
    }
    // Taps a new-decoration button and waits for the decoration it places.
    MovableDecoration* NewDecoration(const std::string& configKey) {
        // Mannequins share this dictionary, so the count rarely starts at 0. With two of them it
        // is 2, and the new entry is then read at index 2, behind the existing ones. The result is
        // null if nothing appears within MAX_FRAMES.
        const std::size_t before = scene->MovableDecorationDic.Count();
        TapObject("New_" + configKey);
        if (!FramesUntil([&] { return scene->MovableDecorationDic.Count() > before; })) return nullptr;
        return scene->MovableDecorationDic.ValueAt(before).Get();
    }
    std::vector<MovableDecoration*> Placed() const {
        // Keeps the dictionary's order, which the tests rely on when they take placed[0] for the
        // first saved record.
        std::vector<MovableDecoration*> all;
        for (const auto& entry : scene->MovableDecorationDic)
            if (!dynamic_cast<Mannequin*>(entry.value.Get())) all.push_back(entry.value.Get()); // mannequins apart
        return all;
    }
    Color32 PixelAt(Vector3 world) const {
        // Reads the frame drawn last, so Compositor::RenderScreen has to be called beforehand.
        // Fractions of a pixel are cut off.
        const Vector3 s = camera->WorldToScreenPoint(world);
        return Compositor::screenFrame().Get(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    test_support::LogCapture log;
    // Must stay above the three paths, which are initialised from it in declaration order. The
    // space in its name puts a space into each path the app is given.
    test_support::TempFolder root{"boutique sample"};
    fs::path data = root.Path() / "data";
    fs::path persistent = root.Path() / "persistent data";
    fs::path cache = root.Path() / "cache";
    // Declared after the folders, so it is destroyed before they are.
    std::unique_ptr<Runtime> runtime;
    // Scene and camera belong to the runtime; these are plain pointers, valid until StopApp.
    P001Scene* scene = nullptr;
    Camera* camera = nullptr;
};

TEST_F(BoutiqueSampleTest, TheShippedDataCarriesTheBoutiquePackage) {
    // This is the data folder named by the build, not the temporary one that SetUp packs for the
    // other tests.
    const fs::path shipped = fs::path(SAMPLE_DATA_DIR) / "AssetBundle/boutique";
    EXPECT_TRUE(fs::is_regular_file(shipped / "AssetBundle"));
    for (const char* bundle : {"boutique/lua", "boutique/contents", "boutique/pictures", "boutique/scenes"})
        EXPECT_TRUE(fs::is_regular_file(shipped / bundle)) << bundle;
}

TEST_F(BoutiqueSampleTest, DecoratingSavesWhatTheNextRunPlacesAgain) {
    StartShop();
    EXPECT_TRUE(log.Has(LogType::Log, "Boutique: placed 0 saved decorations")) << "a fresh install has none";
    ASSERT_NE(scene->DecorationTool.Get(), nullptr) << "the tool's template is in the package";
    EXPECT_EQ(scene->Ground->GetMainSpritePath(), "Pictures/Ground_001.png");
    EXPECT_EQ(scene->Wall->GetMainSpritePath(), "Pictures/Wall_001.png");
    ASSERT_NE(scene->Ground->Sprite->sprite, nullptr);

    TapObject("DecorateBtn");
    EXPECT_TRUE(GameDataManager::Instance()->IsDecorating);
    MovableDecoration* red = NewDecoration("P001:MovableDecoration:001");
    ASSERT_NE(red, nullptr) << Joined(log.Texts());
    EXPECT_EQ(scene->DecorationTool->Target.Get(), red) << "a new decoration is selected";
    Frames(2);
    EXPECT_TRUE(red->IsLegal);
    EXPECT_FALSE(scene->DecorationTool->IsLock) << "it stands on a free place";
    // A new decoration starts at height -1.5. The drag below raises it by 1, hence the -0.5
    // expected of its record.
    EXPECT_NEAR(red->transform()->localPosition().y, -1.5f, 1e-4f);

    // Dragged 3 to the right and 1 up (a legal place): its record follows.
    const Vector3 start = red->Sprite->transform()->position() + Vector3(0, 1, 0);
    // The finger goes down 1 above the sprite's position, on the picture itself. Moves count
    // relative to that point, so the decoration shifts by (3, 1) rather than jumping to the
    // finger.
    Drag(start, {start + Vector3(1, 0.3f, 0), start + Vector3(2, 0.6f, 0), start + Vector3(3, 1, 0)});
    EXPECT_NEAR(red->MovableDecorationData->LocalPosition.x, 3.0f, 0.05f);
    EXPECT_NEAR(red->MovableDecorationData->LocalPosition.y, -0.5f, 0.05f);

    // The first decoration has left the middle, so this one finds its starting place free and the
    // tool isn't locked.
    MovableDecoration* green = NewDecoration("P001:MovableDecoration:002");
    ASSERT_NE(green, nullptr);
    Frames(2);
    EXPECT_FALSE(scene->DecorationTool->IsLock);
    TapObject("ConfirmDecorateBtn");
    EXPECT_FALSE(GameDataManager::Instance()->IsDecorating);
    EXPECT_TRUE(log.Has(LogType::Log, "Boutique: saved 2 decorations"));
    const std::string saved = PlayerPrefs::GetString(MOVABLE_KEY, "");
    // Records are joined by "#" in the order in which the decorations were placed.
    EXPECT_EQ(saved, red->MovableDecorationData->Pref + "#" + green->MovableDecorationData->Pref);
    // Copied now, because the next StartShop destroys both decorations and leaves red and green
    // dangling.
    const Vector3 redPlace = red->MovableDecorationData->LocalPosition;
    const Vector3 greenPlace = green->MovableDecorationData->LocalPosition;

    StartShop();
    EXPECT_EQ(Count("Boutique: placed 2 saved decorations"), 1u);
    std::vector<MovableDecoration*> placed = Placed();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->MovableDecorationData->ConfigKey, "P001:MovableDecoration:001");
    EXPECT_EQ(placed[1]->MovableDecorationData->ConfigKey, "P001:MovableDecoration:002");
    // The positions have been through the text of the record, so they are compared with a small
    // tolerance.
    EXPECT_NEAR(Vector3::Distance(placed[0]->transform()->localPosition(), redPlace), 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(placed[1]->transform()->localPosition(), greenPlace), 0.0f, 1e-3f);
    EXPECT_EQ(placed[0]->IsLoadedSprites, MovableDecoration::ELoadSpriteStatus::Loaded);
    EXPECT_FALSE(placed[0]->CanBeOperated) << "locked outside decorate mode";
    // Loading and writing must agree on the format: if the loaded records were written back in
    // another form, this text would differ.
    EXPECT_EQ(PlayerPrefs::GetString(MOVABLE_KEY, ""), saved) << "a run that only looks writes nothing new";
    EXPECT_TRUE(log.Errors().empty()) << Joined(log.Errors());
}

TEST_F(BoutiqueSampleTest, ANewDecorationOnATakenPlaceKeepsTheToolUntilMovedAndTheToolDeletes) {
    StartShop();
    TapObject("DecorateBtn");
    MovableDecoration* red = NewDecoration("P001:MovableDecoration:001");
    ASSERT_NE(red, nullptr);
    Frames(3);
    DecorationTool* tool = scene->DecorationTool.Get();
    ASSERT_FALSE(tool->IsLock);
    // Moved 1.5 to the left: the next one, in the middle of the view, shares its footprint but not all its picture.
    const Vector3 redFrom = red->Sprite->transform()->position() + Vector3(0, 1, 0);
    const Vector3 redTo = redFrom + Vector3(-1.5f, 0, 0);
    // The last point is given twice, so the decoration rests for a frame before it is let go.
    Drag(redFrom, {redFrom + Vector3(-0.7f, 0, 0), redTo, redTo});
    ASSERT_NEAR(red->transform()->localPosition().x, -1.5f, 0.01f);

    // The second one stands on the first one's footprint: the markers' triggers overlap.
    MovableDecoration* green = NewDecoration("P001:MovableDecoration:002");
    ASSERT_NE(green, nullptr);
    // The overlap is reported by the physics step, so it needs some frames before the flags can be
    // read.
    Frames(3);
    EXPECT_TRUE(green->IsCollidOther);
    EXPECT_FALSE(green->IsLegal);
    EXPECT_TRUE(tool->IsLock);
    // Red is about 2 wide and now centred at x -1.5. The press at about -2.3 lands on it, well
    // left of green in the middle, so only the lock can keep the selection from changing.
    Tap(red->Sprite->transform()->position() + Vector3(-0.8f, 1, 0));
    EXPECT_EQ(tool->Target.Get(), green) << "the locked tool stays with the new decoration";
    TapObject("ConfirmDecorateBtn");
    EXPECT_TRUE(GameDataManager::Instance()->IsDecorating) << "nothing is saved while it waits for a place";
    EXPECT_TRUE(log.Has(LogType::Log, "Boutique: the new decoration needs a free place first"));

    // On green's right side, clear of red, whose right edge lies left of the middle.
    const Vector3 from = green->Sprite->transform()->position() + Vector3(0.8f, 1.5f, 0);
    // Held a moment on the free place, so that the physics step sees the footprints part before the drop.
    const Vector3 to = from + Vector3(3.5f, 0, 0);
    Drag(from, {from + Vector3(1.5f, 0, 0), to, to, to});
    Frames(3);
    EXPECT_FALSE(green->IsCollidOther);
    EXPECT_TRUE(green->IsLegal);
    // The lock follows from the place being legal; no confirmation is needed to select something
    // else.
    EXPECT_FALSE(tool->IsLock) << "on a free place the tool is let go";
    Tap(Vector3(-6, -3.5f, 0));
    EXPECT_EQ(tool->Target.Get(), nullptr) << "a press on the empty floor deselects";

    Tap(red->Sprite->transform()->position() + Vector3(0, 1, 0));
    // Selecting red is possible again only because the lock is gone, and the delete button acts on
    // the selected target.
    ASSERT_EQ(tool->Target.Get(), red);
    Tap(tool->DeleteBtn->transform()->position());
    Frames(1);
    EXPECT_EQ(Placed().size(), 1u);
    TapObject("ConfirmDecorateBtn");
    // With one decoration left the saved text is its record alone, without a separator, and the
    // deleted one has vanished from the save.
    EXPECT_EQ(PlayerPrefs::GetString(MOVABLE_KEY, ""), green->MovableDecorationData->Pref);
}

TEST_F(BoutiqueSampleTest, ADecorationHeldAgainstTheLeftSideScrollsTheFloorAndWhatLeavesTheViewDropsItsPictures) {
    StartShop();
    TapObject("DecorateBtn");
    MovableDecoration* red = NewDecoration("P001:MovableDecoration:001");
    ASSERT_NE(red, nullptr);
    Frames(3);
    const Vector3 redFrom = red->Sprite->transform()->position() + Vector3(0, 1, 0);
    const Vector3 redTo = redFrom + Vector3(-3, 0, 0);
    // Clears the middle for the second decoration, which is left untouched from then on and so
    // shows what scrolling does to the others.
    Drag(redFrom, {redFrom + Vector3(-1.5f, 0, 0), redTo, redTo});
    MovableDecoration* green = NewDecoration("P001:MovableDecoration:002");
    ASSERT_NE(green, nullptr);
    Frames(3);
    ASSERT_EQ(green->IsLoadedSprites, MovableDecoration::ELoadSpriteStatus::Loaded);

    const Vector3 from = red->Sprite->transform()->position() + Vector3(0, 1, 0);
    // Touches are sent by hand here, since Drag would lift the finger, and it has to stay down
    // while the floor scrolls.
    InputSimulator::PressTouch(0, Screen(from));
    Frames(1);
    InputSimulator::MoveTouch(0, Screen(from + Vector3(-2.5f, 0, 0)));
    Frames(1);
    InputSimulator::MoveTouch(0, Screen(from + Vector3(-5.5f, 0, 0)));
    // 12 content units a frame up to half the content's width less 384.
    Frames(140);
    EXPECT_FLOAT_EQ(scene->ScrollContent->anchoredPosition().x, 3840 * 0.5f - 384);
    const float edge = scene->DragAreaLeft->position().x;
    // SpriteLeft is relative to the decoration, so it is turned into a world point before it is
    // compared with the side's position.
    EXPECT_NEAR(red->transform()->TransformPoint(red->MovableDecorationData->SpriteLeft).x, edge, 1e-3f)
        << "the decoration stops at the side while the floor scrolls";
    InputSimulator::ReleaseTouch(0, Screen(from + Vector3(-5.5f, 0, 0)));
    Frames(2);
    // After the release the record matches the decoration's place on the floor. That place lies
    // far to the left although red never left the screen, because the floor moved beneath it.
    EXPECT_NEAR(red->MovableDecorationData->LocalPosition.x, red->transform()->localPosition().x, 1e-4f);
    EXPECT_LT(red->MovableDecorationData->LocalPosition.x, -20.0f) << "far along the floor";
    // Only the pictures are dropped. The decoration stays in the scene, which is why it can load
    // them again below.
    EXPECT_EQ(green->IsLoadedSprites, MovableDecoration::ELoadSpriteStatus::NotLoaded) << "scrolled out of view";
    EXPECT_EQ(green->Sprite->sprite, nullptr);
    EXPECT_EQ(green->BackSprite->sprite, nullptr);

    // The empty floor dragged back to the left brings it into view again.
    Drag(Vector3(7, -4, 0), {Vector3(3, -4, 0), Vector3(-1, -4, 0), Vector3(-5, -4, 0), Vector3(-7, -4, 0)});
    Frames(3);
    // Its left edge lies left of the view's right side, so at least part of it is visible and its
    // pictures must be back.
    EXPECT_LT(green->transform()->TransformPoint(green->MovableDecorationData->SpriteLeft).x,
              scene->DragAreaRight->position().x);
    EXPECT_EQ(green->IsLoadedSprites, MovableDecoration::ELoadSpriteStatus::Loaded);
    EXPECT_NE(green->Sprite->sprite, nullptr);
    EXPECT_NE(green->BackSprite->sprite, nullptr);
}

TEST_F(BoutiqueSampleTest, TheCompositorDrawsTheFloorWithTheUpperDecorationSmallerAndBehind) {
    // This first run is there so that records can be written into the preferences of the
    // persistent folder; the second start then loads them.
    StartShop();
    // Red at local (0, 0), 2 x 2.5 at scale 1; green at (0.8, 1.5), 1.5 x 3 at scale 0.88, overlapping red's top.
    PlayerPrefs::SetString(MOVABLE_KEY,
                           "1|P001:MovableDecoration:001|(0,0,0)|(-1,0,0)|(1,0,0)|0.3|-0.3#"
                           "1|P001:MovableDecoration:002|(0.8,1.5,0)|(-0.75,0,0)|(0.75,0,0)|0.3|-0.3");
    PlayerPrefs::SetString(MANNEQUIN_KEY, ""); // no mannequin in front of them
    // Written out before StartShop ends this runtime, so that the next run reads these records.
    PlayerPrefs::Save();
    StartShop();
    ASSERT_EQ(Placed().size(), 2u);
    // PixelAt reads the finished frame, so the floor is drawn once here after the decorations have
    // been placed.
    Compositor::RenderScreen();

    EXPECT_EQ(PixelAt(Vector3(-5, 4, 0)), WALL);
    EXPECT_EQ(PixelAt(Vector3(-5, -3, 0)), GROUND);
    // Red covers x -1 to 1 and y 0 to 2.5. Green, scaled by 0.88, covers x 0.14 to 1.46 and y 1.5
    // to 4.14. This point lies in both, while the next one, at x 1.2, is past red's edge and shows
    // green.
    EXPECT_EQ(PixelAt(Vector3(0.5f, 2.2f, 0)), RED_DECORATION) << "where both overlap, the lower one is in front";
    EXPECT_EQ(PixelAt(Vector3(1.2f, 2.2f, 0)), GREEN_DECORATION);
    EXPECT_EQ(PixelAt(Vector3(0.8f, 3.5f, 0)), GREEN_DECORATION) << "the upper one shows above the lower";
    EXPECT_EQ(PixelAt(Vector3(0.0f, 3.5f, 0)), WALL) << "and is narrower: 0.88 of its 1.5 units";
    // Just below red's foot at y 0, where the front picture has ended and the back one still
    // shows.
    EXPECT_EQ(PixelAt(Vector3(0, -0.2f, 0)), (Color32{120, 30, 30, 255})) << "the back picture at the foot";
    EXPECT_NE(PixelAt(Vector3(0, 0, 0)), (Color32{80, 220, 80, 255})) << "no place marker outside decorate mode";
}

// The saved mannequins wear their outfits from the wardrobe; the coins a record still holds lie at its mannequin
// until "All coins" flies them to the counter.
TEST_F(BoutiqueSampleTest, TheSavedMannequinsAreDressedAndAllCoinsCollectsWhatLiesAtThem) {
    StartShop();
    // Reads the scene afresh on each call, so it can be used again after the second StartShop,
    // when the earlier pointers are dead.
    const auto mannequins = [&] {
        std::vector<Mannequin*> found;
        for (const auto& entry : scene->MovableDecorationDic)
            if (auto* m = dynamic_cast<Mannequin*>(entry.value.Get())) found.push_back(m);
        return found;
    };
    ASSERT_EQ(mannequins().size(), 2u) << "the first-run mannequins";
    std::shared_ptr<MannequinData> record = mannequins()[0]->MannequinData;
    record->RemainedCoinCount = 3;
    // Saving takes two steps: the record first stores its own change, then GameDataManager saves
    // the decorations.
    record->SaveDataTemporarily();
    GameDataManager::Instance()->SaveDecorationData();

    StartShop();
    // Two lines because the log spans both runs and each placed the two mannequins once.
    EXPECT_EQ(Count("Boutique: placed 2 mannequins"), 2u);
    // Half a second of game time for the outfits to load and the coins to be laid out.
    Frames(30);
    std::vector<Mannequin*> placed = mannequins();
    ASSERT_EQ(placed.size(), 2u);
    for (Mannequin* m : placed) {
        EXPECT_EQ(m->IsLoadedSprites, MovableDecoration::ELoadSpriteStatus::Loaded);
        EXPECT_NE(m->Sprite->sprite, nullptr);
        EXPECT_NE(m->Clothes->sprite, nullptr) << "P002:Clothes:005 from the wardrobe";
        EXPECT_NE(m->Clothes_s->sprite, nullptr);
        EXPECT_EQ(m->RemainedSuitCountTxt->text(), "10/10");
        EXPECT_FALSE(m->EmptyHint->activeSelf());
    }
    // One coin object for each coin in the record, so the 3 set in the first run have survived the
    // restart.
    ASSERT_EQ(placed[0]->CoinList.size(), 3u);
    ASSERT_NE(scene->CoinTab.Get(), nullptr);
    EXPECT_EQ(scene->CoinTab->CoinValueTxt->text(), "0");
    TapObject("GetAllCoinBtn");
    // The coins take time to fly, so 1.5 seconds pass before the total, the label and the record
    // are compared: the 3 coins must have moved from the record to the total.
    Frames(90);
    EXPECT_EQ(GameDataManager::Instance()->Coin(), 3);
    EXPECT_EQ(scene->CoinTab->CoinValueTxt->text(), "3");
    EXPECT_EQ(placed[0]->MannequinData->RemainedCoinCount, 0);

    // The wardrobe's dress: its sheet is trimmed 40 pixels below the canvas centre, so it sits 0.4 below its rest.
    const float rest = placed[1]->Dress->transform()->localPosition().y;
    // The path lists the mannequin's own picture, then after "|" the item's key and, behind "#",
    // the sheet it is drawn from.
    placed[1]->SetSpritePath("Pictures/Mannequin_001.png|P002:Dress:001#Pictures/Dress_001.json");
    placed[1]->LoadExistedDecoSprites();
    Frames(15);
    EXPECT_NE(placed[1]->Dress->sprite, nullptr);
    EXPECT_NEAR(placed[1]->Dress->transform()->localPosition().y, rest - 0.4f, 1e-4f);
    // Checked last, so that it covers both runs and the late change of outfit.
    EXPECT_TRUE(log.Errors().empty()) << Joined(log.Errors());
}

}  // namespace

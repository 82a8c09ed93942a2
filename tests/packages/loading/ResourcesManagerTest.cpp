// The asset front-end over two launched packages and the built-in resources: every load form through each
// pattern, the fallback from the sub-game's package to the main app's, and promise loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "packages/loading/LoadPatterns.h"
#include "packages/loading/ResourcesManager.h"
#include "tests/packages/loading/LoadingFixture.h"

namespace {

using engine::Object;
using loading_test::LoadingFixture;
using loading_test::TextOf;
using ObjectPtr = std::shared_ptr<Object>;

// The kind name for the typed overloads. Passing it first is what selects them; with a path alone,
// the overload for any kind runs.
const std::string TEXT = "TextAsset";

// Lets a table row name a pattern by value; Make turns it into the object that the front-end
// takes.
enum class Pattern { Bundle, Original, Streaming, Default };

// Default leaves the switch by break and is served by the last return, so the function returns a
// pattern on every path. Each call makes a new object, so no pattern is shared between cases.
LoadPatternPtr Make(Pattern p) {
    switch (p) {
    case Pattern::Bundle: return std::make_shared<BundleLoadPattern>();
    case Pattern::Original: return std::make_shared<OriginalResourcesLoadPattern>();
    case Pattern::Streaming: return std::make_shared<StreamingResourcesLoadPattern>();
    case Pattern::Default: break;
    }
    return std::make_shared<DefaultLoadPattern>();
}

// Gives the pattern's label for the trace of a failing case.
const char* Name(Pattern p) {
    switch (p) {
    case Pattern::Bundle: return "Bundle";
    case Pattern::Original: return "Original";
    case Pattern::Streaming: return "Streaming";
    case Pattern::Default: break;
    }
    return "Default";
}

// Inherits the built but unlaunched packages; tests that need running managers call Launch first.
class ResourcesManagerTest : public LoadingFixture {};

// Runs without Launch, since fields and path mapping need no package. The reference f is taken
// once and still shows the new folder after SetGameFolderName, so Fields() has to hand out the
// live values and not a copy.
TEST_F(ResourcesManagerTest, FieldsStartAsShippedAndFollowTheGameFolder) {
    const ResourcesManagerFields& f = ResourcesManager::Fields();
    EXPECT_EQ(f.RESOURCES_LOCAL_DIRECTORY, "Assets/Resources/");
    EXPECT_EQ(f.GAME_FOLDER, "");
    // The doubled slash comes from the empty folder name between "Assets/Game/" and the closing
    // "/". Relative loads made before a game starts therefore find nothing.
    EXPECT_EQ(f.SUBGAME_RESOURCES_DIRECTORY, "Assets/Game//");
    EXPECT_EQ(f.MAINGAME_RESOURCES_DIRECTORY, "Assets/MainApp/");
    EXPECT_STREQ(ResourcesManager::CONTAINER_RESOURCES_DIRECTORY, "Assets/KXLibraryHarbix/");
    EXPECT_EQ(ResourcesManager::LoadPattern()->ResourcesLoadPatternEnum(), LoadPatternEnum::All);
    ResourcesManager::SetGameFolderName("Dress Up");
    EXPECT_EQ(f.GAME_FOLDER, "Dress Up");
    EXPECT_EQ(f.SUBGAME_RESOURCES_DIRECTORY, "Assets/Game/Dress Up/"); // no case change
    // Each occurrence of the sub-game prefix is replaced, not just the leading one, so a path that
    // holds it twice changes in both places.
    EXPECT_EQ(ResourcesManager::MainAppPath("Assets/Game/Dress Up/a/Assets/Game/Dress Up/b.txt"),
              "Assets/MainApp/a/Assets/MainApp/b.txt");
    // A script may empty the sub-game prefix: the main-app path is then the path itself.
    ResourcesManager::Fields().SUBGAME_RESOURCES_DIRECTORY = "";
    // An empty prefix would match at every position of the path, so it has to be handled apart
    // from the ordinary replacement.
    EXPECT_EQ(ResourcesManager::MainAppPath("Assets/Game/x.txt"), "Assets/Game/x.txt");
    // A new run starts from the shipped values again.
    folders.NewRuntime();
    // Calls Fields() again instead of reading f, so the check does not rely on a reference taken
    // under the earlier runtime.
    EXPECT_EQ(ResourcesManager::Fields().GAME_FOLDER, "");
}

// Pins which source each pattern names for assets and for scenes. The two differ for Streaming
// alone: its assets name Streaming, while its scenes name All.
TEST_F(ResourcesManagerTest, PatternsNameTheirSources) {
    struct Case {
        LoadPatternPtr pattern;
        LoadPatternEnum resources, scenes;
    };
    for (const Case& c : {Case{std::make_shared<BundleLoadPattern>(), LoadPatternEnum::Bundle, LoadPatternEnum::Bundle},
                          Case{std::make_shared<OriginalResourcesLoadPattern>(), LoadPatternEnum::Original,
                               LoadPatternEnum::Original},
                          Case{std::make_shared<StreamingResourcesLoadPattern>(), LoadPatternEnum::Streaming,
                               LoadPatternEnum::All},
                          Case{std::make_shared<DefaultLoadPattern>(), LoadPatternEnum::All, LoadPatternEnum::All}}) {
        EXPECT_EQ(c.pattern->ResourcesLoadPatternEnum(), c.resources);
        EXPECT_EQ(c.pattern->SceneLoadPatternEnum(), c.scenes);
    }
    // The numeric values are fixed as well, so reordering the enumerators or putting one in the
    // middle fails here.
    EXPECT_EQ(static_cast<int>(LoadPatternEnum::Bundle), 0);
    EXPECT_EQ(static_cast<int>(LoadPatternEnum::Original), 1);
    EXPECT_EQ(static_cast<int>(LoadPatternEnum::Streaming), 2);
    EXPECT_EQ(static_cast<int>(LoadPatternEnum::All), 3);
}

// Each synchronous form through each pattern, with and without a started game.
TEST_F(ResourcesManagerTest, SynchronousLoadsThroughEachPattern) {
    // Launched once for all rows; the loop below resets the folder name and the pattern, which the
    // rows share.
    Launch();
    const std::string FALLBACK_WARNING = "Subapp res loading from main: Assets/Game/Game/UI/fallback.txt";
    // One load form with its expected text per pattern. The members are filled by position in the
    // table, so their order matters, and a row may leave out the last two.
    struct Case {
        const char* what;
        std::function<ObjectPtr()> load;
        // The text found under Bundle, Original, Streaming and Default; "" for none.
        std::vector<std::string> found;
        std::string warning = ""; // logged whenever the main app's copy serves a sub-game path
        // False puts the shipped, empty game folder back before the load; the managers stay
        // launched all the same.
        bool gameStarted = true;
    };
    // The four texts stand for Bundle, Original, Streaming and Default. {"sub", "", "", "sub"}
    // means that the packages answer under Bundle and Default, while Original and Streaming find
    // nothing. The "builtin.prefab" row still finds "UI/builtin", because the extension is dropped
    // before the lookup. The LoadResources rows give "builtin" in all four columns, as that form
    // does not follow the pattern. For pic.png the typed load tries the main app after the failed
    // decode, whereas the generic one stops at the sub-game's listing.
    const std::vector<Case> cases = {
        {"typed, sub-game path", [] { return ResourcesManager::Load(TEXT, "Assets/Game/Game/UI/only_sub.txt", false); },
         {"sub", "", "", "sub"}},
        {"generic, sub-game path",
         [] { return ResourcesManager::Load<engine::TextAsset>("Assets/Game/Game/UI/only_sub.txt", false); },
         {"sub", "", "", "sub"}},
        {"typed, in both packages: the sub-game's copy",
         [] { return ResourcesManager::Load(TEXT, "Assets/Game/Game/UI/shared.txt", false); }, {"sub", "", "", "sub"}},
        {"generic, in both packages: the sub-game's copy",
         [] { return ResourcesManager::Load("Assets/Game/Game/UI/shared.txt"); }, {"sub", "", "", "sub"}},
        {"typed, only in the main app: falls back with a warning",
         [] { return ResourcesManager::Load(TEXT, "Assets/Game/Game/UI/fallback.txt", false); },
         {"main", "", "", "main"}, FALLBACK_WARNING},
        {"generic, only in the main app: falls back with a warning",
         [] { return ResourcesManager::Load("Assets/Game/Game/UI/fallback.txt"); }, {"main", "", "", "main"},
         FALLBACK_WARNING},
        // The sub-game's package lists the picture but cannot decode it: only the typed core asks the main app.
        {"typed, listed by the sub-game but unreadable: the main app's copy",
         [] { return ResourcesManager::Load("Texture2D", "Assets/Game/Game/UI/pic.png", false); },
         {"<Texture2D>", "", "", "<Texture2D>"}, "Subapp res loading from main: Assets/Game/Game/UI/pic.png"},
        {"generic, listed by the sub-game but unreadable: none",
         [] { return ResourcesManager::Load<engine::Texture2D>("Assets/Game/Game/UI/pic.png", false); },
         {"", "", "", ""}},
        {"main-app path without the flag goes to the main app",
         [] { return ResourcesManager::Load(TEXT, "Assets/MainApp/UI/only_main.txt", false); }, {"main", "", "", "main"}},
        {"container path with the flag goes to the main app",
         [] { return ResourcesManager::LoadContainerResource(TEXT, "frame.txt"); }, {"container", "", "", "container"}},
        {"container, any kind", [] { return ResourcesManager::LoadContainerResource("frame.txt"); },
         {"container", "", "", "container"}},
        {"relative, typed", [] { return ResourcesManager::LoadByRelativePath(TEXT, "UI/only_sub.txt"); },
         {"sub", "", "", "sub"}},
        {"relative, any kind", [] { return ResourcesManager::LoadByRelativePath("UI/only_sub.txt"); },
         {"sub", "", "", "sub"}},
        {"main app, typed", [] { return ResourcesManager::LoadMainAppResource(TEXT, "UI/only_main.txt"); },
         {"main", "", "", "main"}},
        {"main app, any kind", [] { return ResourcesManager::LoadMainAppResource("UI/only_main.txt"); },
         {"main", "", "", "main"}},
        {"built-in only", [] { return ResourcesManager::Load(TEXT, "Assets/Resources/UI/builtin.prefab", false); },
         {"", "builtin", "", "builtin"}},
        {"built-in form", [] { return ResourcesManager::LoadResources(TEXT, "Assets/Resources/UI/builtin.txt"); },
         {"builtin", "builtin", "builtin", "builtin"}},
        {"built-in form, generic", [] { return ResourcesManager::LoadResources<engine::TextAsset>("Assets/Resources/UI/shared.txt"); },
         {"builtin", "builtin", "builtin", "builtin"}},
        {"missing everywhere", [] { return ResourcesManager::Load(TEXT, "Assets/Game/Game/UI/none.txt", false); },
         {"", "", "", ""}},
        // Before any game starts the sub-game prefix holds a doubled "/", which no package path does.
        {"relative before any game start", [] { return ResourcesManager::LoadByRelativePath(TEXT, "UI/only_sub.txt"); },
         {"", "", "", ""}, "", false},
        {"relative any kind before any game start", [] { return ResourcesManager::LoadByRelativePath("UI/only_sub.txt"); },
         {"", "", "", ""}, "", false},
        {"main app before any game start", [] { return ResourcesManager::LoadMainAppResource(TEXT, "UI/only_main.txt"); },
         {"main", "", "", "main"}, "", false},
    };
    // Index i picks both the pattern here and the column in found, so this order must match the
    // columns of the table.
    const std::vector<Pattern> patterns = {Pattern::Bundle, Pattern::Original, Pattern::Streaming, Pattern::Default};
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            SCOPED_TRACE(std::string(c.what) + " / " + Name(patterns[i]));
            // Set anew in each pass, because a row with gameStarted false changes the same fields
            // and would otherwise spoil the rows after it.
            ResourcesManager::SetGameFolderName("Game");
            if (!c.gameStarted) {
                // Both fields are written, since loads read the stored prefix: clearing the folder
                // name alone would leave "Assets/Game/Game/" in use.
                ResourcesManager::Fields().GAME_FOLDER = "";
                ResourcesManager::Fields().SUBGAME_RESOURCES_DIRECTORY = "Assets/Game//";
            }
            ResourcesManager::SetLoadPattern(Make(patterns[i]));
            // A capture per pass, so that a warning from an earlier row cannot count for this one.
            test_support::LogCapture lines;
            ObjectPtr found = c.load();
            EXPECT_EQ(TextOf(found), c.found[i].empty() ? "<none>" : c.found[i]);
            const bool warned = lines.HasLine(engine::LogType::Warning, c.warning);
            // A warning is due only if the row names one and something was found. For fallback.txt
            // that is Bundle and Default, where "main" is found; under Original and Streaming the
            // load comes back empty and no line may appear.
            EXPECT_EQ(warned, !c.warning.empty() && !c.found[i].empty() && patterns[i] != Pattern::Original);
            // Rows without a warning must not log the fallback text for any path, which catches a
            // main-app copy served where the sub-game's own was meant.
            EXPECT_FALSE(lines.Has(engine::LogType::Warning, "Subapp res loading from main") && c.warning.empty());
        }
    }
}

// Three results are told apart: a file's content, an empty string for an empty file, and no value
// for an empty path or a file that is not there. Callers must test for the value itself and not
// for emptiness.
TEST_F(ResourcesManagerTest, TextAndByteFilesAreReadAsTheyAre) {
    const auto dir = folders.Root() / "files";
    test_support::WriteFile(dir / "notes.txt", "line one\nline two");
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end at once and write nothing.
    test_support::WriteFile(dir / "raw.bin", std::string("\0\1\2", 3));
    test_support::WriteFile(dir / "empty.txt", "");
    EXPECT_EQ(ResourcesManager::LoadTextFile((dir / "notes.txt").string()), "line one\nline two");
    EXPECT_EQ(ResourcesManager::LoadByteFile((dir / "raw.bin").string()), std::string("\0\1\2", 3));
    EXPECT_EQ(ResourcesManager::LoadTextFile((dir / "empty.txt").string()), "");
    EXPECT_EQ(ResourcesManager::LoadTextFile(""), std::nullopt);
    EXPECT_EQ(ResourcesManager::LoadByteFile((dir / "missing.bin").string()), std::nullopt);
    // A missing file is an ordinary answer and stays out of the error log, unlike the directory
    // below, which exists but cannot be read as a file.
    EXPECT_FALSE(log.Has(engine::LogType::Error, "missing.bin"));
    // Something that is there but cannot be read is logged.
    EXPECT_EQ(ResourcesManager::LoadTextFile(dir.string()), std::nullopt);
    EXPECT_TRUE(log.Has(engine::LogType::Error, dir.string()));
}

// Settles a promise (a load with a prompt may need frames) and answers "resolved:<text>" or "rejected:<why>".
std::string Outcome(const engine::ObjectPromise& p) {
    // Reads the state as it stands and runs no frames, so a caller steps first where the load
    // takes time. The state is checked before value() or error() is dereferenced, as each belongs
    // to one outcome.
    if (p.IsResolved()) return "resolved:" + TextOf(*p.value());
    if (p.IsRejected()) return "rejected:" + p.error()->message();
    return "pending";
}

// No frame is stepped between the load and the check, so a promise that settled a frame later
// would show as "pending" and fail. This is what lets callers use the result at once when the
// bundle is on disk.
TEST_F(ResourcesManagerTest, PromiseLoadsSettleAtOnceWhenTheAssetIsAtHand) {
    Launch();
    ResourcesManager::SetGameFolderName("Game");
    // The outcome is compared as a whole, so the rejection messages are part of what is pinned
    // here.
    struct Case {
        const char* what;
        Pattern pattern;
        std::function<engine::ObjectPromise()> load;
        std::string outcome;
    };
    // The messages show how far a load got. "no source holds the asset" keeps the path as written,
    // while the messages about bundles carry it in lower case. The two pic.png tests differ on
    // purpose: a typed synchronous load falls back to the main app's picture, but a promise load
    // rejects once the sub-game lists the asset. The last row uses Streaming, which has no source,
    // to show that the empty path is noticed before the search for one.
    const std::vector<Case> cases = {
        {"sub-game asset", Pattern::Default,
         [] { return ResourcesManager::LoadByRelativePathPromise(TEXT, "UI/only_sub.txt", nullptr); }, "resolved:sub"},
        {"any kind", Pattern::Bundle, [] { return ResourcesManager::LoadByRelativePathPromise("UI/shared.txt", nullptr); },
         "resolved:sub"},
        // The sub-game manager answers none and the main app's copy serves, without the warning.
        {"falls back to the main app", Pattern::Bundle,
         [] { return ResourcesManager::LoadByRelativePathPromise(TEXT, "UI/fallback.txt", nullptr); }, "resolved:main"},
        {"main app", Pattern::Default, [] { return ResourcesManager::LoadMainAppResourcePromise(TEXT, "UI/only_main.txt"); },
         "resolved:main"},
        {"main-app path", Pattern::Bundle,
         [] { return ResourcesManager::LoadPromise(TEXT, "Assets/MainApp/UI/only_main.txt", false, nullptr); },
         "resolved:main"},
        // Built-in resources come first for a promise load.
        {"built-in first", Pattern::Default,
         [] { return ResourcesManager::LoadPromise(TEXT, "Assets/Resources/UI/shared.txt", false, nullptr); },
         "resolved:builtin"},
        {"built-in only", Pattern::Original,
         [] { return ResourcesManager::LoadPromise(TEXT, "Assets/Resources/UI/builtin.txt", false, nullptr); },
         "resolved:builtin"},
        {"original misses", Pattern::Original,
         [] { return ResourcesManager::LoadByRelativePathPromise(TEXT, "UI/only_sub.txt", nullptr); },
         "rejected:no source holds the asset: Assets/Game/Game/UI/only_sub.txt"},
        {"streaming has no source", Pattern::Streaming,
         [] { return ResourcesManager::LoadByRelativePathPromise(TEXT, "UI/only_sub.txt", nullptr); },
         "rejected:no source holds the asset: Assets/Game/Game/UI/only_sub.txt"},
        {"listed by no package", Pattern::Default,
         [] { return ResourcesManager::LoadByRelativePathPromise(TEXT, "UI/none.txt", nullptr); },
         "rejected:can NOT find asset's bundles:assets/game/game/ui/none.txt"},
        // The sub-game's package lists the picture but cannot decode it: its rejection stands.
        {"listed by the sub-game but unreadable", Pattern::Bundle,
         [] { return ResourcesManager::LoadByRelativePathPromise("Texture2D", "UI/pic.png", nullptr); },
         "rejected:can NOT find asset in its bundle:assets/game/game/ui/pic.png"},
        {"no type", Pattern::Default,
         [] { return ResourcesManager::LoadByRelativePathPromise(std::nullopt, "UI/only_sub.txt", nullptr); },
         "rejected:type is NULL: Assets/Game/Game/UI/only_sub.txt"},
        {"empty path, even without a source", Pattern::Streaming,
         [] { return ResourcesManager::LoadPromise(TEXT, "", false, nullptr); }, "rejected:asset path is NullOrEmpty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pattern stays installed until the next call, so each row sets its own.
        ResourcesManager::SetLoadPattern(Make(c.pattern));
        test_support::LogCapture lines;
        engine::ObjectPromise p = c.load();
        EXPECT_EQ(Outcome(p), c.outcome);
        // Holds for the fallback row too: a promise load takes the main app's copy silently,
        // whereas the synchronous form logs a warning.
        EXPECT_FALSE(lines.Has(engine::LogType::Warning, "Subapp res loading from main"));
    }
}

// Launch is left out deliberately, so the packages exist on disk but no manager runs. The load has
// to end in a rejection that names the manager instead of staying pending; one frame is allowed
// for that.
TEST_F(ResourcesManagerTest, PromiseLoadOfAManagerThatIsNotReadyRejects) {
    ResourcesManager::SetLoadPattern(std::make_shared<BundleLoadPattern>());
    ResourcesManager::SetGameFolderName("Game");
    engine::ObjectPromise p = ResourcesManager::LoadByRelativePathPromise(TEXT, "UI/only_sub.txt", nullptr);
    Step();
    EXPECT_EQ(Outcome(p), "rejected:SubGameBundleManager is NOT ready");
}

// A bundle that is on no disk is fetched through a request, which fails; the caller's prompt decides.
TEST_F(ResourcesManagerTest, PromiseLoadsAskTheCallersPromptWhenABundleCannotBeFetched) {
    Launch();
    ResourcesManager::SetGameFolderName("Game");
    // Keeps the bundle's content before the files go, because the second pass writes it back. The
    // check for emptiness makes sure that the retry has something real to load.
    const std::string bytes = package_test::PackageTestFolders::Read(folders.LivePackage("game") / "game/ui");
    ASSERT_FALSE(bytes.empty());
    // Both the live and the shipped copy have to go, as either one left on disk could serve the
    // load without a prompt.
    std::filesystem::remove(folders.LivePackage("game") / "game/ui");
    std::filesystem::remove(folders.ShippedPackage("game") / "game/ui");
    // Declining comes first because it leaves the bundle missing for the second pass. The other
    // way round, the retry would have restored the file and the declined pass would have nothing
    // to ask about.
    for (bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retried once the file is back" : "declined");
        // Collects the answer callbacks handed to the prompt, which lets the test reply later and
        // count how often it was asked.
        std::vector<std::function<void(bool)>> asked;
        engine::ObjectPromise p = ResourcesManager::LoadByRelativePathPromise(
            TEXT, "UI/only_sub.txt", [&](std::function<void(bool)> answer) { asked.push_back(std::move(answer)); });
        // The failing request needs frames before the prompt is called; 2500 frames are about 42
        // seconds of game time, and the loop ends at the first question.
        for (int i = 0; i < 2500 && asked.empty(); ++i) Step();
        ASSERT_EQ(asked.size(), 1u);
        // While the question is open the promise must neither resolve nor reject.
        EXPECT_TRUE(p.IsPending());
        // The file has to be back before the answer is given, since answering true starts the next
        // attempt.
        if (retry) test_support::WriteFile(folders.LivePackage("game") / "game/ui", bytes);
        asked.front()(retry);
        for (int i = 0; i < 2500 && p.IsPending(); ++i) Step();
        if (retry) {
            EXPECT_EQ(Outcome(p), "resolved:sub");
        } else {
            // Searching from position 0 and expecting 0 compares the beginning alone, so the
            // message may go on with details of the failed request.
            EXPECT_EQ(Outcome(p).rfind("rejected:retry declined, can NOT load asset:assets/game/game/ui/only_sub.txt", 0), 0u)
                << Outcome(p);
        }
    }
}

// The first half runs under the default pattern, where every path is found; the second swaps in
// Streaming so that each load rejects.
TEST_F(ResourcesManagerTest, PromiseAllKeepsThePathOrderAndRejectsAtTheFirstRejection) {
    Launch();
    ResourcesManager::SetGameFolderName("Game");
    // The middle path comes from the main app and the outer two from the sub-game, so the expected
    // "sub", "main", "sub" would expose results stored in another order.
    auto all = ResourcesManager::LoadByRelativePathPromiseAll({"UI/only_sub.txt", "UI/fallback.txt", "UI/shared.txt"});
    ASSERT_TRUE(all.IsResolved());
    std::vector<std::string> texts;
    for (const ObjectPtr& o : *all.value()) texts.push_back(TextOf(o));
    EXPECT_EQ(texts, (std::vector<std::string>{"sub", "main", "sub"}));

    ResourcesManager::SetLoadPattern(std::make_shared<StreamingResourcesLoadPattern>());
    // Two paths that both fail: the message has to name the first of them, which shows that a
    // later rejection does not replace it.
    auto none = ResourcesManager::LoadByRelativePathPromiseAll({"UI/only_sub.txt", ""});
    ASSERT_TRUE(none.IsRejected());
    EXPECT_EQ(none.error()->message(), "no source holds the asset: Assets/Game/Game/UI/only_sub.txt");
    // An empty list has nothing to wait for and resolves, even under a pattern that finds no
    // asset.
    EXPECT_TRUE(ResourcesManager::LoadByRelativePathPromiseAll({}).IsResolved());
}

} // namespace

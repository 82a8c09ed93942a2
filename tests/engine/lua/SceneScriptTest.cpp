// Scene objects, components, transforms, scenes, the clock and the log, driven from short scripts.
#include <any>
#include <map>
#include <string>

#include "engine/input/InputSimulator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/lua/EngineScriptFixture.h"

using namespace engine;

namespace luatest {
namespace {

// A component of some other module: registered by name and bound under a dotted script name.
class ScoreKeeper : public Component {
public:
    int score = 0;
    std::vector<std::string> heard;
    // Passes score alone to the visitor; heard is left out.
    template <class V>
    void VisitFields(V& v) {
        v("score", score);
    }
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so one
    // handler can take an int or a string. The match is exact: a double would change nothing. The
    // return value depends on the method name alone, so AddScore counts as received even with an
    // argument of another type.
    bool OnMessage(const std::string& method, const std::any& argument) override {
        if (method != "AddScore") return false;
        if (const int* n = std::any_cast<int>(&argument)) score += *n;
        if (const std::string* s = std::any_cast<std::string>(&argument)) heard.push_back(*s);
        return true;
    }
    static void Bind(lua::ClassBuilder<ScoreKeeper>& c) {
        c.Base<Component>();
        c.Field("score", &ScoreKeeper::score);
    }
};
// Bound but not registered as a component type: it can be found but not added by scripts.
class Unlisted : public Component {
public:
    static void Bind(lua::ClassBuilder<Unlisted>& c) { c.Base<Component>(); }
};

class SceneScriptTest : public EngineScriptTest {
protected:
    void SetUp() override {
        EngineScriptTest::SetUp();
        // The registry name and the script name differ on purpose: lookups are tested with both.
        // Unlisted gets a script name only, which is why adding it from a script must fail.
        ComponentRegistry::Register<ScoreKeeper>("ScoreKeeper");
        lua::ClassList game;
        game.Add<ScoreKeeper>("Game.ScoreKeeper").Add<Unlisted>("Game.Unlisted");
        ASSERT_TRUE(game.RegisterInto(lua));
        // docs is read at the time of the call, so a scene added to the map after SetUp is found
        // too; an unknown name gives nullopt.
        runtime.Scenes().AddSceneSource([this](const std::string& name) -> std::optional<std::string> {
            auto it = docs.find(name);
            if (it == docs.end()) return std::nullopt;
            return it->second;
        });
    }
    std::map<std::string, std::string> docs{{"Level", R"({"name":"Level","objects":[{"name":"Door"}]})"}};
};

TEST_F(SceneScriptTest, ObjectsMadeAndFoundFromScript) {
    // The lookups come before SetActive(false), because Find skips inactive objects. Deactivating
    // the parent leaves the child's own flag on, so sword.activeSelf stays true while
    // activeInHierarchy turns false.
    Run(R"(
        local hero = SceneObject("Hero")
        local sword = SceneObject("Sword")
        sword.transform:SetParent(hero.transform)
        hero.tag = "Player"
        hero.layer = 5
        assert(SceneObject.Find("Hero") == hero)
        assert(SceneObject.Find("Hero/Sword") == sword)
        assert(hero.transform:Find("Sword").gameObject == sword)
        assert(hero.transform.childCount == 1 and hero.transform:GetChild(0) == sword.transform)
        assert(sword.transform.root == hero.transform and sword.transform.parent == hero.transform)
        assert(hero:CompareTag("Player") and sword.transform.gameObject.name == "Sword")
        assert(SceneObject.FindWithTag("Player") == hero)
        hero:SetActive(false)
        assert(sword.activeSelf and not sword.activeInHierarchy)
        assert(SceneObject.Find("Hero") == nil) -- inactive objects are not found
        assert(SceneObject().name == "New Game Object")
        assert(hero:GetInstanceID() ~= sword:GetInstanceID())
    )");
    SceneObject* sword = nullptr;
    // Hero is inactive by now and Find would miss it, so the root list is walked instead.
    for (SceneObject* root : SceneObject::AllRootObjects())
        if (root->name == "Hero") sword = root->FindChild("Sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->parent()->tag, "Player");
    EXPECT_EQ(sword->parent()->layer, 5);
    EXPECT_FALSE(sword->activeInHierarchy());
}

TEST_F(SceneScriptTest, ComponentsByTypeTableAndByName) {
    // Both test components sit on the child alone, so a query on the root shows whether a search
    // stays on the object or goes down the tree.
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child");
    child->SetParent(root);
    ScoreKeeper* keeper = child->AddComponent<ScoreKeeper>();
    keeper->score = 7;
    child->AddComponent<Unlisted>();
    struct Case {
        const char* expression;
        const char* expected; // the name of the object the answer sits on, or "nil"
    };
    const Case cases[] = {
        {"child:GetComponent(Game.ScoreKeeper)", "Child"},
        {"child:GetComponent('ScoreKeeper')", "Child"},       // the registered name
        {"child:GetComponent('Game.ScoreKeeper')", "Child"},  // the script name
        {"child:GetComponent(Transform)", "Child"},
        {"child:GetComponent('Transform')", "Child"},
        {"child:GetComponent(Component)", "Child"},
        {"child:GetComponent(Game.Unlisted)", "Child"},
        {"child:GetComponent('Unlisted')", "Child"},         // the last part of the script name
        {"root:GetComponent(Game.ScoreKeeper)", "nil"},
        {"root:GetComponent('NoSuchThing')", "nil"},
        {"root:GetComponentInChildren(Game.ScoreKeeper)", "Child"},
        {"root.transform:GetComponentInChildren('ScoreKeeper')", "Child"},
        {"child.transform:GetComponentInParent(Game.ScoreKeeper)", "Child"},
        {"child:GetComponent(Transform):GetComponent(Game.ScoreKeeper)", "Child"},
        {"Object.FindObjectOfType(Game.ScoreKeeper)", "Child"},
        {"Object.FindObjectOfType('Unlisted')", "Child"},
    };
    // These are globals because each later expression runs as its own chunk and would not see
    // locals.
    Run("root = SceneObject.Find('Root'); child = SceneObject.Find('Root/Child')");
    for (const Case& c : cases) {
        // The wrapper function turns a nil answer into the text 'nil', so found and missing rows
        // share one string comparison.
        std::string name = Eval<std::string>("(function(x) return x and x.gameObject.name or 'nil' end)(" +
                                             std::string(c.expression) + ")");
        EXPECT_EQ(name, c.expected) << c.expression;
    }
    EXPECT_EQ(Eval<int>("child:GetComponent(Game.ScoreKeeper).score"), 7);
    EXPECT_EQ(Eval<int>("root:GetComponentsInChildren(Game.ScoreKeeper).Count"), 1);
    // Asking for the base class matches everything on the child: its Transform, the ScoreKeeper
    // and the Unlisted.
    EXPECT_EQ(Eval<int>("child:GetComponents(Component).Count"), 3);
    // Root and Child have a Transform each; the lower bound leaves room for other objects in the
    // scene.
    EXPECT_EQ(Eval<int>("#Object.FindObjectsOfType(Transform) >= 2 and 1 or 0"), 1);

    // Adding by class table and by name; a class that is not a registered component type cannot be added.
    Run("added = root:AddComponent(Game.ScoreKeeper); named = root:AddComponent('ScoreKeeper')");
    EXPECT_EQ(root->GetComponents<ScoreKeeper>().size(), 2u);
    // A bound class that cannot be added raises a Lua error.
    EXPECT_NE(Fail("root:AddComponent(Game.Unlisted)").find("Game.Unlisted is not a component type that can be added"),
              std::string::npos);
    // An unknown name is milder than a class that cannot be added: the call returns nil, the
    // script goes on, and the mistake shows in the log.
    EXPECT_TRUE(Eval<bool>("root:AddComponent('NoSuchThing') == nil"));
    EXPECT_NE(Errors().find("unknown component type 'NoSuchThing'"), std::string::npos);
    // Three wrong arguments are told apart: a bound class that is no component, a table that is no
    // class, and a plain number.
    EXPECT_NE(Fail("root:GetComponent(Vector3)").find("Vector3 is not a component class"), std::string::npos);
    EXPECT_NE(Fail("root:GetComponent({})").find("component class or a component type name expected"),
              std::string::npos);
    EXPECT_NE(Fail("root:GetComponent(42)").find("component class or type name expected"), std::string::npos);
}

TEST_F(SceneScriptTest, InstantiateFormsCopyObjectsAndComponents) {
    SceneObject* original = SceneObject::Create("Crate");
    original->AddComponent<ScoreKeeper>()->score = 3;
    SceneObject::Create("Shelf");
    // The lua delimiter is needed because "Crate(Clone)" would end a plain raw string. Copies b, c
    // and the keeper's object go under the shelf, hence childCount 3; a and d get no parent.
    // Instantiating a component copies the object it sits on and returns the matching component of
    // the copy, with its score of 3. The second argument of the last assert shows the actual count
    // on failure.
    Run(R"lua(
        local crate = SceneObject.Find("Crate")
        local shelf = SceneObject.Find("Shelf").transform
        local a = Object.Instantiate(crate)
        assert(a.name == "Crate(Clone)" and a ~= crate and a.transform.parent == nil)
        local b = Object.Instantiate(crate, shelf)
        assert(b.transform.parent == shelf)
        local c = Object.Instantiate(crate, shelf, true)
        assert(c.transform.parent == shelf)
        local d = Object.Instantiate(crate, Vector3(1, 2, 3), Quaternion.Euler(0, 0, 0))
        assert(d.transform.position.x == 1 and d.transform.position.z == 3)
        local keeper = Object.Instantiate(crate:GetComponent(Game.ScoreKeeper), shelf)
        assert(keeper.score == 3 and keeper.gameObject ~= crate and keeper.transform.parent == shelf)
        assert(shelf.childCount == 3, shelf.childCount)
    )lua");
    EXPECT_NE(Fail("Object.Instantiate(nil)").find("The Object you want to instantiate is null."), std::string::npos);
}

TEST_F(SceneScriptTest, MessagesReachComponentsWithTheScriptsArgument) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child");
    child->SetParent(root);
    ScoreKeeper* top = root->AddComponent<ScoreKeeper>();
    ScoreKeeper* low = child->AddComponent<ScoreKeeper>();
    // SendMessage stays on its object, so the 5 reaches the root's keeper only. BroadcastMessage
    // also goes down the tree, adding 2 to both: 7 on top and 2 below. The string takes the other
    // branch of OnMessage and leaves the score alone.
    Run(R"(
        local root = SceneObject.Find("Root")
        root:SendMessage("AddScore", 5)
        root:BroadcastMessage("AddScore", 2)
        root.transform:GetChild(0):SendMessage("AddScore", "hello")
        root:SendMessage("NobodyListens", nil, SendMessageOptions.RequireReceiver)
    )");
    EXPECT_EQ(top->score, 7);
    EXPECT_EQ(low->score, 2);
    EXPECT_EQ(low->heard, (std::vector<std::string>{"hello"}));
    // A missing receiver is logged as an error and not raised, so the script above runs to its
    // end.
    EXPECT_NE(Errors().find("SendMessage NobodyListens has no receiver!"), std::string::npos);
}

TEST_F(SceneScriptTest, TransformValuesCrossAsCopies) {
    // The two Translate forms move x from 1 to 2 and y from 2 to 3. Under a parent scaled by 3,
    // keeping a world scale of 2 needs a local scale of 2/3, so the check allows for rounding. The
    // second child starts at index 1; moving it first pushes t from 0 to 1.
    Run(R"(
        local t = SceneObject("Mover").transform
        t.position = Vector3(1, 2, 3)
        local p = t.position
        p.x = 100                       -- the copy changes, the transform does not
        t.position.y = 50               -- neither does this
        assert(t.position.x == 1 and t.position.y == 2)
        t:Translate(1, 0, 0)
        t:Translate(Vector3(0, 1, 0), Space.World)
        assert(t.position.x == 2 and t.position.y == 3)
        t.localScale = Vector3(2, 2, 2)
        local parent = SceneObject("Parent").transform
        parent.localScale = Vector3(3, 3, 3)
        t.parent = parent
        assert(math.abs(t.lossyScale.x - 2) < 1e-4)  -- the world scale stays when re-parented
        local sibling = SceneObject("Sibling").transform
        sibling:SetParent(parent, false)
        assert(sibling:GetSiblingIndex() == 1)
        sibling:SetAsFirstSibling()
        assert(sibling:GetSiblingIndex() == 0 and t:GetSiblingIndex() == 1)
        parent:DetachChildren()
        assert(parent.childCount == 0 and t.parent == nil)
    )");
}

TEST_F(SceneScriptTest, ClockScreenApplicationAndLog) {
    // Three frames of 1/60 s give a time of 0.05 s.
    Frames(3);
    EXPECT_EQ(Eval<int>("Time.frameCount"), 3);
    EXPECT_NEAR(Eval<double>("Time.deltaTime"), 1.0 / 60, 1e-6);
    EXPECT_NEAR(Eval<double>("Time.time"), 3.0 / 60, 1e-5);
    Run("Time.timeScale = 0.5");
    // A frame must pass at the new scale before reading: deltaTime then halves to 1/120 s, while
    // the unscaled value stays at 1/60 s.
    Frames(1);
    EXPECT_NEAR(Eval<double>("Time.deltaTime"), 0.5 / 60, 1e-6);
    EXPECT_NEAR(Eval<double>("Time.unscaledDeltaTime"), 1.0 / 60, 1e-6);
    EXPECT_EQ(Eval<int>("Screen.width"), runtime.screen().width);
    EXPECT_TRUE(Eval<bool>("Screen.orientation == ScreenOrientation.LandscapeLeft"));
    // Set from C++ after the bindings were made, which shows that the script reads the live value
    // and not one captured earlier; isDebugBuild is checked the same way below.
    runtime.app().persistentDataPath = "/data/kept";
    EXPECT_EQ(Eval<std::string>("Application.persistentDataPath"), "/data/kept");
    EXPECT_TRUE(Eval<bool>("Application.platform == RuntimePlatform.Android"));
    EXPECT_TRUE(Eval<bool>("Application.systemLanguage == SystemLanguage.English"));
    EXPECT_FALSE(Eval<bool>("Application.isDebugBuild"));
    runtime.app().isDebugBuild = true;
    EXPECT_TRUE(Eval<bool>("Application.isDebugBuild"));
    Run("Application.targetFrameRate = 30");
    EXPECT_EQ(runtime.targetFrameRate, 30);
    // The log functions accept values of other types and write them as text: 42, nil, and the
    // boolean true from the comparison.
    Run("Log.Log('plain'); Log.LogWarning(42); Log.LogError(nil); Log.Info({} ~= nil)");
    // An assertion, since with fewer than four entries the unsigned subtractions below would wrap
    // round. Counting from the end ignores whatever was logged before.
    ASSERT_GE(logs.size(), 4u);
    EXPECT_EQ(logs[logs.size() - 4].text, "plain");
    EXPECT_EQ(logs[logs.size() - 3].type, LogType::Warning);
    EXPECT_EQ(logs[logs.size() - 3].text, "42");
    EXPECT_EQ(logs[logs.size() - 2].type, LogType::Error);
    EXPECT_EQ(logs[logs.size() - 2].text, "nil");
    EXPECT_EQ(logs.back().text, "true");
    Run("Application.Quit()");
    EXPECT_TRUE(runtime.quitRequested());
}

TEST_F(SceneScriptTest, ScenesLoadedFromScriptAndTheirEvents) {
    // onLoaded is a global so that a later chunk can hand the same function to Remove. The second
    // handler is attached with + and an assignment, which must keep the first one and not add it
    // twice: the result has one entry from each, in the order they were added.
    Run(R"(
        loaded = {}
        onLoaded = function(scene, mode) loaded[#loaded + 1] = scene.name .. ":" .. mode end
        SceneManager.sceneLoaded:Add(onLoaded)
        SceneManager.sceneLoaded = SceneManager.sceneLoaded + function(scene) loaded[#loaded + 1] = "again" end
        SceneManager.LoadScene("Level", LoadSceneMode.Additive)
    )");
    // The load is checked after a frame has run; the mode then reaches the handler as the number
    // 1.
    Frames(1);
    EXPECT_EQ(Eval<std::string>("table.concat(loaded, ',')"), "Level:1,again");
    EXPECT_TRUE(Eval<bool>("SceneManager.GetSceneByName('Level').isLoaded"));
    // The scene that was there before stays, because the load is additive.
    EXPECT_EQ(Eval<int>("SceneManager.sceneCount"), 2);
    EXPECT_EQ(Eval<std::string>("SceneManager.GetSceneByName('Level'):GetRootGameObjects()[0].name"), "Door");
    Run("SceneManager.sceneLoaded:Remove(onLoaded)");
    // Assigning something that is no event raises an error and must leave the handlers as they
    // were: after the removal above, just the unnamed one remains.
    EXPECT_NE(Fail("SceneManager.sceneLoaded = 3").find("event"), std::string::npos);
    EXPECT_EQ(runtime.Scenes().sceneLoaded.Count(), 1u);
    EXPECT_EQ(Eval<std::string>("SceneManager.GetActiveScene().name"), runtime.Scenes().GetActiveScene().name());
}

TEST_F(SceneScriptTest, TouchesReadFromScript) {
    // Finger id 4 differs from list position 0, so the script checks cannot mix up the two. The
    // frame after the press makes the touch visible with phase Began.
    InputSimulator::PressTouch(4, {10, 20});
    Frames(1);
    Run(R"(
        assert(Input.touchCount == 1)
        local t = Input.GetTouch(0)
        assert(t.fingerId == 4 and t.phase == TouchPhase.Began and t.position.x == 10 and t.tapCount == 1)
        assert(Input.touches[0].fingerId == 4)
        assert(Input.GetMouseButton(0))     -- the first finger drives the mouse
        assert(not Input.GetKey(KeyCode.Space))
    )");
    // With one touch down, index 3 raises an error instead of returning nil.
    std::string e = Fail("Input.GetTouch(3)");
    EXPECT_NE(e.find("out of bounds"), std::string::npos) << e;
}

TEST_F(SceneScriptTest, EveryRegisteredClassIsWalkableWithPairs) {
    int walked = 0;
    for (const auto& cls : lua.Bindings()->Classes()) {
        // Classes without a global are skipped, as the chunk below reaches each class by writing
        // its name as an expression; a dotted name works as a path through tables.
        if (!cls->global) continue;
        engine::LuaCallResult r = lua.DoString("local n = 0 for k, v in pairs(" + cls->name + ") do n = n + 1 end return n");
        EXPECT_TRUE(r.ok) << cls->name << ": " << r.error;
        ++walked;
    }
    // Without this floor the loop would pass even if no class had been registered.
    EXPECT_GE(walked, 20);
    EXPECT_GE(Eval<int>("(function() local n = 0 for k in pairs(Time) do n = n + 1 end return n end)()"), 10);
    EXPECT_EQ(Eval<int>("TouchPhase.Ended"), 3);
}

} // namespace
} // namespace luatest

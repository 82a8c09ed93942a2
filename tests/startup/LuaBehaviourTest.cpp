/*
 * Runs small Lua class scripts through the script components and checks what reaches the Lua side.
 * Most tests build an inactive object, give it a script and then activate it, which loads the
 * script, creates an instance through New and calls its functions. The scripts write to global
 * tables such as Trace or Seen, which the tests read back with Eval, while LogCapture holds the
 * errors. LuaBehaviour uses the interpreter of LuaManager and LuaBehaviourMain that of
 * LuaManagerMain, so results must be read from the matching one. Physics forwarders, injected
 * values and the debug drawing components are tested on top of the same path.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Texture2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Transform.h"
#include "engine/scene/SceneObject.h"
#include "startup/lua/LuaBehaviour.h"
#include "startup/lua/LuaBehaviourMain.h"
#include "startup/lua/LuaManager.h"
#include "startup/lua/LuaManagerMain.h"
#include "startup/lua/LuaMessageForwarders.h"
#include "startup/lua/MapDebugDraw.h"
#include "startup/lua/PathDebugDraw.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

using Str = std::optional<std::string>;

// A class script whose every function appends to the global Trace, with the instance first.
const char* TRACING_CLASS = R"(
local C = {}
C.__index = C
function C.New() return setmetatable({}, C) end
function C.Delete(self) table.insert(Trace, "Delete") end
function C:Awake() table.insert(Trace, "Awake") end
function C:OnEnable() table.insert(Trace, "OnEnable") end
function C:Start() table.insert(Trace, "Start") end
function C:OnDisable() table.insert(Trace, "OnDisable") end
function C:OnApplicationFocus(focus) table.insert(Trace, "Focus:" .. tostring(focus)) end
function C:ApplicationDidEnterBackground() table.insert(Trace, "Background") end
function C:ApplicationWillEnterForeground() table.insert(Trace, "Foreground") end
function C:OnDestroy() table.insert(Trace, "OnDestroy:" .. tostring(self.this ~= nil)) end
function C:Jump() table.insert(Trace, "Jump:" .. tostring(getmetatable(self) == C)) end
return C
)";

// Adds script building and trace reading to the Lua host fixture. A test that uses Trace must
// create the global table before it makes its component, since the scripts insert into it without
// checking.
class LuaBehaviourTest : public LuaHostFixture {
protected:
    // The folder name becomes part of the path under which SetScript looks for a script:
    // Scripts/Tracing.lua is found as Assets/Game/Quiet/Scripts/Tracing.lua.
    LuaBehaviourTest() { ResourcesManager::SetGameFolderName("Quiet"); }

    // Asks the manager on each call instead of keeping the pointer, because Restart rebuilds the
    // interpreter.
    std::shared_ptr<engine::LuaState> SubGameLua() { return LuaManager::Instance()->GetLuaEnv(); }

    // An object with a script component; set is run before the object activates (and the component awakes).
    template <class B = LuaBehaviour, class F>
    B* Make(const std::string& scriptName, const std::string& source, F set) {
        // The object is switched off before the component is added, which holds back Awake until
        // the script and the values from set are in place. Activating it last starts the script,
        // so by the time Make returns the script has been loaded and Awake has run.
        engine::SceneObject* o = engine::SceneObject::Create("Holder");
        o->SetActive(false);
        B* b = o->AddComponent<B>();
        b->luaScript = std::make_shared<engine::TextAsset>(scriptName, source);
        set(*b);
        o->SetActive(true);
        return b;
    }
    template <class B = LuaBehaviour>
    B* Make(const std::string& scriptName, const std::string& source) {
        return Make<B>(scriptName, source, [](B&) {});
    }

    // Reads the table entry by entry, from 1 as Lua counts. If the length can't be read the result
    // is empty; each entry must be a string, because its value is taken without a check.
    std::vector<std::string> Trace() {
        std::vector<std::string> out;
        auto lua = SubGameLua();
        int n = Eval<int>(lua, "#Trace").value_or(0);
        for (int i = 1; i <= n; ++i) out.push_back(*Eval<std::string>(lua, "Trace[" + std::to_string(i) + "]"));
        return out;
    }
};

// Drives one instance from creation to destruction by the different routes a call can take:
// activation, a direct method call, SendMessage by name, and AnimationCallback with the function's
// name as its argument.
TEST_F(LuaBehaviourTest, TheLifeCycleReachesTheInstanceInOrder) {
    SubGameLua()->DoString("Trace = {}");
    LuaBehaviour* b = Make("Tracing.lua", TRACING_CLASS);
    // Start belongs to the first frame, not to activation, so it needs this step to appear before
    // the focus call.
    Frames(1);
    b->OnApplicationFocus(false);
    b->gameObject()->SendMessage("ApplicationDidEnterBackground");
    b->gameObject()->SendMessage("ApplicationWillEnterForeground");
    b->gameObject()->SendMessage("AnimationCallback", std::string("Jump"));
    // A name the class doesn't define is passed over: it adds nothing to the trace, and the check
    // at the end finds no logged error.
    b->AnimationCallback("NotThere");
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    // Destruction is carried out by the following frame, so the trace can only be read after it.
    engine::Object::Destroy(b->gameObject());
    Frames(1);
    // Two details matter here. Jump:true shows that the function gets the instance itself as self.
    // Delete comes before OnDestroy, and self.this is still set when OnDestroy runs, so a script
    // can still reach its component there.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Awake", "OnEnable", "Start", "Focus:false", "Background", "Foreground",
                                                 "Jump:true", "OnDisable", "OnEnable", "OnDisable", "Delete",
                                                 "OnDestroy:true"}));
    EXPECT_TRUE(log.Errors().empty());
}

// Sends one injection of each listed kind through a component and reads all of them twice: from
// the script's environment while the script loads, and from the instance in Awake. Both readings
// must give the same text.
TEST_F(LuaBehaviourTest, InjectionsOfEveryKindReachScriptAndInstanceAndTheSceneValueWins) {
    SubGameLua()->DoString("Seen = {}");
    engine::SceneObject* shared = engine::SceneObject::Create("Shared");
    auto* scene = shared->AddComponent<SceneInjections>();
    // Shares the name label with one of the component's own injections, to fix which of the two
    // wins.
    Injection sceneLabel;
    sceneLabel.name = "label";
    sceneLabel.valueType = ValueType::StringValue;
    sceneLabel.strValue = "from the scene";
    scene->variables.push_back(sceneLabel);

    engine::SceneObject* target = engine::SceneObject::Create("Target");
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    texture->name = "atlas-tex";
    auto inj = [](const char* name, ValueType t) {
        Injection i;
        i.name = name;
        i.valueType = t;
        return i;
    };
    std::vector<Injection> own;
    own.push_back(inj("f", ValueType::FloatValue));
    own.back().floatValue = 1.5f;
    own.push_back(inj("i", ValueType::IntValue));
    own.back().intValue = 7;
    own.push_back(inj("label", ValueType::StringValue));
    own.back().strValue = "from the component";
    own.push_back(inj("v2", ValueType::Vector2Value));
    own.back().vec2Value = {1, 2};
    own.push_back(inj("v3", ValueType::Vector3Value));
    own.back().vec3Value = {1, 2, 3};
    own.push_back(inj("atlas", ValueType::AtlasValue));
    own.back().atlasValue.asset = texture;
    own.push_back(inj("curve", ValueType::AniCurveValue));
    own.back().aniCurve = engine::AnimationCurve({engine::Keyframe(0, 2), engine::Keyframe(1, 4)});
    own.push_back(inj("obj", ValueType::ObjectValue));
    own.back().objValue.live = target;
    own.push_back(inj("list", ValueType::ListObjectValue));
    // The two entries cover both forms of an injected object: a live scene object without an
    // asset, and an asset without a live object.
    own.back().listObjValue = {InjectedObject{engine::Ref<engine::Object>(target), nullptr}, InjectedObject{{}, texture}};

    // The function read is used on _ENV and on self, which works because both carry the injections
    // under the same names. The list is indexed from 0, unlike a Lua table: entry 1 is the second
    // one, the texture. Assigning Written without local tests where a script's globals go.
    const char* script = R"(
        local function read(t)
            return table.concat({tostring(t.f.floatValue), tostring(t.i.intValue), t.label.strValue,
                tostring(t.v2.vec2Value.y), tostring(t.v3.vec3Value.z), t.atlas.atlasValue.name,
                tostring(t.curve.aniCurve:Evaluate(1)), t.obj.objValue.name, tostring(#t.list.listObjValue),
                t.list.listObjValue[1].name, tostring(t.obj.valueType == ValueType.ObjectValue)}, "|")
        end
        Seen.script = read(_ENV)
        Written = "stays in the script's environment"
        local C = {}
        C.__index = C
        function C.New() return setmetatable({}, C) end
        function C.Delete(self) end
        function C:Awake() Seen.instance = read(self); Seen.this = self.this.gameObject.name end
        return C
    )";
    // The injections are set inside the callback because the script reads them as soon as the
    // object activates; set after Make they would come too late.
    Make("Injected.lua", script, [&](LuaBehaviour& b) {
        b.injections = own;
        b.sceneInjections = scene;
    });
    auto lua = SubGameLua();
    // Follows the order in read: y of (1, 2) gives 2.0, z of (1, 2, 3) gives 3.0, and the curve
    // from 2 to 4 gives 4.0 at time 1. The label is the scene's, although the component has its
    // own.
    const std::string expected = "1.5|7|from the scene|2.0|3.0|atlas-tex|4.0|Target|2|atlas-tex|true";
    EXPECT_EQ(Eval<std::string>(lua, "Seen.script"), Str(expected));
    EXPECT_EQ(Eval<std::string>(lua, "Seen.instance"), Str(expected));
    EXPECT_EQ(Eval<std::string>(lua, "Seen.this"), Str("Holder"));
    EXPECT_EQ(Eval<bool>(lua, "Written == nil"), true); // the global table is untouched
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// One script that can't serve as a class. The error is a part of the expected message, not the
// whole of it, and the name becomes the test's suffix, so it must be unique and made of letters
// and digits.
struct BadClassCase {
    const char* name;
    const char* source;
    const char* error;
};

class LuaBehaviourBadClassTest : public LuaBehaviourTest, public ::testing::WithParamInterface<BadClassCase> {};

// After a bad class is refused, neither the frame nor the destruction may call into it, so the
// trace stays empty. The last logged error has to carry both the reason and the script's name.
TEST_P(LuaBehaviourBadClassTest, IsLoggedWithTheScriptNameAndBindsNothing) {
    SubGameLua()->DoString("Trace = {}");
    LuaBehaviour* b = Make("Bad.lua", GetParam().source);
    Frames(1);
    engine::Object::Destroy(b->gameObject());
    Frames(1);
    EXPECT_TRUE(Trace().empty());
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_NE(log.Errors().back().find(GetParam().error), std::string::npos) << log.Errors().back();
    EXPECT_NE(log.Errors().back().find("Bad.lua"), std::string::npos) << log.Errors().back();
}

// The cases fail at different stages: the value returned isn't a table, a needed function is
// absent, or New runs but answers a number. Scripts with an Awake or Start would write to Trace if
// they were bound after all. NothingReturned executes a harmless statement and ends without a
// return, which has a message of its own that also names the object.
INSTANTIATE_TEST_SUITE_P(
    Classes, LuaBehaviourBadClassTest,
    ::testing::Values(
        BadClassCase{"NoNew", "return {Delete = function() end, Awake = function() table.insert(Trace, 'Awake') end}",
                     "needs the functions New and Delete"},
        BadClassCase{"NoDelete", "return {New = function() return {Start = function() table.insert(Trace, 'x') end} end}",
                     "needs the functions New and Delete"},
        BadClassCase{"NewAnswersNoTable", "return {New = function() return 5 end, Delete = function() end}",
                     "answered no table"},
        BadClassCase{"NotATable", "return 42", "needs the functions New and Delete"},
        BadClassCase{"NothingReturned", "Trace[1] = nil", "Not table returned! :Holder  ->  Bad.lua"}),
    [](const ::testing::TestParamInfo<BadClassCase>& info) { return std::string(info.param.name); });

// Two objects start in the same run of frames and the first one fails. The second must still
// start, and exactly one error may be logged, with the script, the message and the traceback in
// it.
TEST_F(LuaBehaviourTest, AnErrorInAScriptFunctionIsLoggedWithItsTracebackAndTheFrameGoesOn) {
    SubGameLua()->DoString("After = {n = 0}");
    Make("Failing.lua", R"(
        local C = {}
        function C.New() return {Start = function(self) error("start failed") end} end
        function C.Delete(self) end
        return C
    )");
    Make("After.lua", R"(
        return {New = function() return {Start = function() After.n = After.n + 1 end} end, Delete = function() end}
    )");
    // The second frame shows that Start isn't repeated: After.n stays at 1, and the failing script
    // doesn't log again.
    Frames(2);
    EXPECT_EQ(Eval<int>(SubGameLua(), "After.n"), 1);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Failing.lua"), std::string::npos);
    EXPECT_NE(log.Errors()[0].find("start failed"), std::string::npos);
    EXPECT_NE(log.Errors()[0].find("stack traceback:"), std::string::npos);
}

// Pairs the functions a script defines with the forwarder components expected on its object, in
// the order in which they are attached.
struct ForwarderCase {
    const char* name;
    const char* functions; // instance functions the script defines, comma separated
    std::vector<std::string> forwarders;
};

class LuaForwarderTest : public LuaBehaviourTest, public ::testing::WithParamInterface<ForwarderCase> {};

// Builds a class from the case's function list and compares the forwarders found on the object
// with the expected ones. Forwarders exist so that an object only receives the physics messages
// its script handles.
TEST_P(LuaForwarderTest, AreAddedOnlyForTheFunctionsDefined) {
    std::string defs;
    std::string list = GetParam().functions;
    // Splits the list at its commas. For OnCollisionEnter,OnCollisionStay the first name ends at
    // 16 and the next starts at 17; no further comma is found, so end becomes 32, the size, and
    // start moves to 33, which ends the loop.
    for (std::size_t start = 0; start < list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        defs += "function I:" + list.substr(start, end - start) + "() end\n";
        start = end + 1;
    }
    // The functions sit on I, which instances reach through __index, so the lookup for forwarders
    // has to work through the metatable and not only on the instance's own fields.
    const std::string source = "local I = {}\nI.__index = I\n" + defs +
                               "return {New = function() return setmetatable({}, I) end, Delete = function() end}";
    LuaBehaviour* b = Make("Physics.lua", source);
    std::vector<std::string> found;
    // Collects the forwarders in component order, because the comparison below is sensitive to
    // order. Each must also point back to the component that added it, or its messages would go to
    // the wrong instance.
    for (engine::Component* c : b->gameObject()->components())
        if (auto* f = dynamic_cast<LuaBehaviourMessageBase*>(c)) {
            found.push_back(engine::ComponentRegistry::NameOf(*f));
            EXPECT_EQ(f->mLuaBehaviour.Get(), b);
        }
    EXPECT_EQ(found, GetParam().forwarders);
    // The container's kind gets none.
    LuaBehaviourMain* m = Make<LuaBehaviourMain>("Physics.lua", source);
    for (engine::Component* c : m->gameObject()->components()) EXPECT_FALSE(dynamic_cast<LuaBehaviourMessageBase*>(c));
}

// One function is enough to bring in its forwarder: OnTriggerExit alone adds LuaTriggerBehaviour.
// Trigger stays share the forwarder of enter and exit, while collision stays have their own. The
// case Every lists its functions in another order than the forwarders, which shows that the order
// attached doesn't follow the script.
INSTANTIATE_TEST_SUITE_P(
    Functions, LuaForwarderTest,
    ::testing::Values(ForwarderCase{"None", "Awake", {}},
                      ForwarderCase{"Trigger2D", "OnTriggerEnter2D", {"LuaTriggerBehaviour2D"}},
                      ForwarderCase{"CollisionAndStay", "OnCollisionEnter,OnCollisionStay",
                                    {"LuaCollisionBehaviour", "LuaCollisionStayBehaviour"}},
                      ForwarderCase{"Every", "OnTriggerExit,OnCollisionExit2D,OnTriggerStay2D,OnCollisionStay2D,OnCollisionExit,OnCollisionStay",
                                    {"LuaTriggerBehaviour2D", "LuaTriggerBehaviour", "LuaCollisionBehaviour2D",
                                     "LuaCollisionBehaviour", "LuaCollisionStayBehaviour",
                                     "LuaCollisionStayBehaviour2D"}}),
    [](const ::testing::TestParamInfo<ForwarderCase>& info) { return std::string(info.param.name); });

// Calls the forwarder's methods by hand, without the physics engine, to test the step from
// forwarder to instance alone. The stay call has no function behind it and must leave neither an
// entry nor a gap between the other two.
TEST_F(LuaBehaviourTest, AForwarderCallsTheInstanceWithTheOtherCollider) {
    SubGameLua()->DoString("Touched = {}");
    LuaBehaviour* b = Make("Trigger.lua", R"(
        local I = {}
        I.__index = I
        function I:OnTriggerEnter2D(other) table.insert(Touched, other.gameObject.name .. ":" .. tostring(self.this ~= nil)) end
        function I:OnTriggerExit2D(other) table.insert(Touched, "exit") end
        return {New = function() return setmetatable({}, I) end, Delete = function() end}
    )");
    engine::SceneObject* other = engine::SceneObject::Create("Other");
    auto* collider = other->AddComponent<engine::BoxCollider2D>();
    auto* forwarder = b->gameObject()->GetComponent<LuaTriggerBehaviour2D>();
    ASSERT_TRUE(forwarder);
    forwarder->OnTriggerEnter2D(collider);
    forwarder->OnTriggerStay2D(collider); // not defined: nothing
    forwarder->OnTriggerExit2D(collider);
    auto lua = SubGameLua();
    EXPECT_EQ(Eval<std::string>(lua, "table.concat(Touched, ',')"), Str("Other:true,exit"));
}

// Covers the whole route from a real overlap to the script: the mover passes through a trigger
// zone, and the engine's enter and exit messages must each arrive once, with the zone as the other
// object.
TEST_F(LuaBehaviourTest, PhysicsEventsReachTheInstanceThroughItsForwarders) {
    engine::Physics2D::SetGravity(engine::Vector2::zero);
    SubGameLua()->DoString("Contacts = {}");
    engine::SceneObject* zone = engine::SceneObject::Create("Zone");
    zone->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
    LuaBehaviour* b = Make("Mover.lua", R"(
        local I = {}
        I.__index = I
        function I:OnTriggerEnter2D(other) table.insert(Contacts, "enter:" .. other.gameObject.name) end
        function I:OnTriggerExit2D(other) table.insert(Contacts, "exit:" .. other.gameObject.name) end
        return {New = function() return setmetatable({}, I) end, Delete = function() end}
    )");
    // Starts the mover left of the zone, which stays at its default position, and sends it right
    // at 5 units a second. With gravity off it keeps to the x axis, so it enters and leaves the
    // zone within the 100 frames.
    b->transform()->SetPosition(engine::Vector3(-3, 0, 0));
    b->gameObject()->AddComponent<engine::CircleCollider2D>()->radius = 0.25f;
    b->gameObject()->AddComponent<engine::Rigidbody2D>()->SetVelocity(engine::Vector2(5, 0));
    ASSERT_TRUE(b->gameObject()->GetComponent<LuaTriggerBehaviour2D>());
    Frames(100);
    EXPECT_EQ(Eval<std::string>(SubGameLua(), "table.concat(Contacts, ',')"), Str("enter:Zone,exit:Zone"));
}

// Gives a script by path to a component that is already active. The steps build on each other: a
// missing path logs an error and leaves the component free for another try, the first success
// starts the script, and any later call is refused.
TEST_F(LuaBehaviourTest, SetScriptStartsOnceAndLogsTheOtherCases) {
    SubGameLua()->DoString("Trace = {}");
    engine::SceneObject* o = engine::SceneObject::Create("Coded");
    LuaBehaviour* b = o->AddComponent<LuaBehaviour>();
    b->SetScript("Scripts/Missing.lua");
    EXPECT_TRUE(log.HasError("your script path is error!please check filepath : Scripts/Missing.lua"));
    engine::Resources::Register("Assets/Game/Quiet/Scripts/Tracing.lua", std::make_shared<engine::TextAsset>("Tracing.lua", TRACING_CLASS));
    b->SetScript("Scripts/Tracing.lua");
    // Awake and Start have both run before SetScript returns, with no frame between them and no
    // OnEnable.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Awake", "Start"}));
    engine::LuaTable instance = b->GetTable();
    b->SetScript("Scripts/Tracing.lua");
    EXPECT_TRUE(log.HasError("the script was setup!Don't set again"));
    // Compares the identity of the tables, not their content, so a new instance of the same class
    // would fail here.
    EXPECT_TRUE(b->GetTable().RawEquals(instance));
    Frames(1); // its own start step calls nothing more
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Awake", "Start"}));
}

// The script's table Where is created only in the container's interpreter, so the entry read back
// shows which host ran it. SendMessage answers true, which means that the component took the
// message.
TEST_F(LuaBehaviourTest, TheContainerKindRunsOnTheContainerHostAndTakesNativeCallbacks) {
    LuaManagerMain::Instance()->GetLuaEnv()->DoString("Where = {}");
    LuaBehaviourMain* m = Make<LuaBehaviourMain>("Main.lua", R"(
        table.insert(Where, "container")
        return {New = function() return {} end, Delete = function() end}
    )");
    EXPECT_EQ(Eval<std::string>(LuaManagerMain::Instance()->GetLuaEnv(), "Where[1]"), Str("container"));
    EXPECT_TRUE(m->gameObject()->SendMessage("Native_Callback", std::string("56,x")));
    EXPECT_EQ(m->luaEnv, LuaManagerMain::Instance()->GetLuaEnv());
}

// The bundle pattern is set before the script starts, since the warning is given at that point. It
// names the object, Holder, and not the script.
TEST_F(LuaBehaviourTest, AScriptStartedBeforeTheSubGamePackageIsReadyWarnsUnderBundleLoads) {
    ResourcesManager::SetLoadPattern(std::make_shared<BundleLoadPattern>());
    SubGameLua();
    Make("Early.lua", "return {New = function() return {} end, Delete = function() end}");
    EXPECT_TRUE(log.HasError("Error script started, as subapp's Bundle manager is not ready : Holder"));
}

// Restart replaces the interpreter while the component still holds functions and an instance from
// the old one. Focus, animation and destruction calls must then pass without logging an error.
TEST_F(LuaBehaviourTest, HandlesIntoARebuiltInterpreterAreHarmless) {
    SubGameLua()->DoString("Trace = {}");
    LuaBehaviour* b = Make("Tracing.lua", TRACING_CLASS);
    LuaManager::Instance()->Restart();
    b->OnApplicationFocus(true);
    b->AnimationCallback("Jump");
    engine::Object::Destroy(b->gameObject());
    Frames(1);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// Puts three scripts and both drawing components on one object and activates it last, so that all
// of them are present when the drawing components look for theirs. Then it checks the geometry
// they derive from the scripts' data.
TEST_F(LuaBehaviourTest, TheDrawingComponentsFindTheirScriptsAndData) {
    engine::SceneObject* o = engine::SceneObject::Create("Grid");
    o->SetActive(false);
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->size = {4, 2};
    // Stands before the other two scripts on purpose: a search that simply took the first
    // LuaBehaviour would find this one instead of the map or the path.
    auto* other = o->AddComponent<LuaBehaviour>();
    other->luaScript = std::make_shared<engine::TextAsset>("Other.lua", "return {New = function() return {} end, Delete = function() end}");
    auto* map = o->AddComponent<LuaBehaviour>();
    map->luaScript = std::make_shared<engine::TextAsset>("Map.lua.lua", R"(
        local I = {gridRowCount = 2}
        I.__index = I
        function I:RefreshData() self.refreshed = true end
        function I:GetData() return {{0, 1, 0, 0}, {1, 0, 0, 0}} end
        return {New = function() return setmetatable({}, I) end, Delete = function() end}
    )");
    auto* path = o->AddComponent<LuaBehaviour>();
    path->luaScript = std::make_shared<engine::TextAsset>("FindPath.lua", R"(
        return {New = function() return {m_Path = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)}} end, Delete = function() end}
    )");
    auto* mapDraw = o->AddComponent<MapDebugDraw>();
    auto* pathDraw = o->AddComponent<PathDebugDraw>();
    o->SetActive(true);
    EXPECT_EQ(mapDraw->m_MapLuaBehaviour.Get(), map);
    EXPECT_EQ(mapDraw->m_MapCollider.Get(), box);
    EXPECT_EQ(pathDraw->m_FindPathLuaBehaviour.Get(), path);

    // The box of 4 by 2 around the origin is shared among 4 columns and 2 rows, so a cell is 1 by
    // 1. Columns run right from x = -2 and rows run down from the top at y = 1, with the rect's y
    // at the lower edge: row 1 gives 0 and row 2 gives -1.
    std::vector<MapDebugDraw::Cell> cells = mapDraw->Cells();
    ASSERT_EQ(cells.size(), 8u); // six zeros in yellow first, then two ones in red
    EXPECT_FLOAT_EQ(cells[0].rect.x, -2);
    EXPECT_FLOAT_EQ(cells[0].rect.y, 0);
    EXPECT_FLOAT_EQ(cells[0].rect.width, 1);
    EXPECT_EQ(cells[0].color, engine::Color(1, 0.92f, 0.016f, 1));
    EXPECT_FLOAT_EQ(cells[6].rect.x, -1); // row 1, column 2
    EXPECT_FLOAT_EQ(cells[6].rect.y, 0);
    EXPECT_FLOAT_EQ(cells[7].rect.x, -2); // row 2, column 1
    EXPECT_FLOAT_EQ(cells[7].rect.y, -1);
    EXPECT_EQ(cells[7].color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(Eval<bool>(SubGameLua(), "true"), true);

    auto segments = pathDraw->Segments();
    // Each segment joins a point to the next, so the three points of m_Path give two, and the
    // second runs from (1, 0) to (1, 1).
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[1].first, engine::Vector2(1, 0));
    EXPECT_EQ(segments[1].second, engine::Vector2(1, 1));
}

} // namespace

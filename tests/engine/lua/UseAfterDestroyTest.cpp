// A destroyed object used from a script: a Lua error naming the class and the member, IsNull true, and no
// access to freed memory (run under the address sanitizer to see the last point).
#include <memory>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "tests/engine/lua/EngineScriptFixture.h"

using namespace engine;

namespace luatest {
namespace {

class Keeper : public Component {
public:
    int score = 1;
    int Bump() { return ++score; }
    static void Bind(lua::ClassBuilder<Keeper>& c) {
        c.Base<Component>();
        c.Field("score", &Keeper::score);
        c.Method("Bump", &Keeper::Bump);
    }
};

class UseAfterDestroyTest : public EngineScriptTest {
protected:
    void SetUp() override {
        EngineScriptTest::SetUp();
        lua::ClassList test;
        test.Add<Keeper>("Test.Keeper");
        ASSERT_TRUE(test.RegisterInto(lua));
    }
};

TEST_F(UseAfterDestroyTest, EveryKindOfUseRaisesAnErrorNamingClassAndMember) {
    struct Target {
        const char* kind;
        const char* className; // as the error names it
        const char* victim;    // what the script destroys
        const char* method;    // a call on the target
        const char* read;      // a member read
        const char* write;     // a member write
    };
    const Target targets[] = {
        {"Object (a template)", "Template", "target", "target:GetInstanceID()", "local _ = target.name",
         "target.name = 'x'"},
        {"SceneObject", "SceneObject", "target", "target:SetActive(true)", "local _ = target.activeSelf",
         "target.layer = 3"},
        {"Transform", "Transform", "target.gameObject", "target:Translate(1, 0, 0)", "local _ = target.childCount",
         "target.position = Vector3(1, 2, 3)"},
        {"component", "Test.Keeper", "target", "target:Bump()", "local _ = target.score", "target.score = 5"},
    };
    struct Use {
        const char* name;
        const char* Target::*code;
        const char* verb;
    };
    const Use uses[] = {
        {"method call", &Target::method, "access"},
        {"property read", &Target::read, "access"},
        {"property write", &Target::write, "set"},
    };
    const char* destroys[] = {"Destroy", "DestroyImmediate"};

    for (const Target& t : targets) {
        for (const char* destroy : destroys) {
            for (const Use& u : uses) {
                std::string label = std::string(t.kind) + " / " + destroy + " / " + u.name;
                SceneObject* go = SceneObject::Create("Victim");
                Keeper* keeper = go->AddComponent<Keeper>();
                if (std::string(t.kind) == "Object (a template)") lua.SetGlobal("target", Template::Parse(R"({"name":"Box"})", "Box"));
                else if (std::string(t.kind) == "SceneObject") lua.SetGlobal("target", go);
                else if (std::string(t.kind) == "Transform") lua.SetGlobal("target", go->transform());
                else lua.SetGlobal("target", keeper);

                Run(std::string("Object.") + destroy + "(" + t.victim + ")");
                Frames(1); // the end of the frame has passed for both kinds of destroy
                EXPECT_TRUE(Eval<bool>("target:IsNull()")) << label;
                std::string code = t.*(u.code);
                std::string error = Fail(code);
                std::string member = code.substr(code.find_first_of(".:", code.find("target")) + 1);
                member = member.substr(0, member.find_first_of(" (="));
                std::string expected = std::string("attempt to ") + u.verb + " '" + member + "' of a destroyed " +
                                       t.className;
                EXPECT_NE(error.find(expected), std::string::npos) << label << ": " << error;
                EXPECT_NE(Eval<std::string>("tostring(target)").find("(destroyed)"), std::string::npos) << label;
                if (SceneObject* left = SceneObject::Find("Victim")) SceneObject::DestroyImmediate(left);
            }
        }
    }
}

TEST_F(UseAfterDestroyTest, DeferredDestroyLeavesTheObjectUsableUntilTheFrameEnds) {
    SceneObject* go = SceneObject::Create("Victim");
    lua.SetGlobal("target", go);
    Run("Object.Destroy(target); assert(not target:IsNull()); target.layer = 2; assert(target.layer == 2)");
    Frames(1);
    EXPECT_TRUE(Eval<bool>("target:IsNull()"));

    // With a delay: alive until the delay has passed on the scaled clock.
    lua.SetGlobal("later", SceneObject::Create("Later"));
    Run("Object.Destroy(later, 0.5)");
    Frames(29);
    EXPECT_FALSE(Eval<bool>("later:IsNull()"));
    Frames(2);
    EXPECT_TRUE(Eval<bool>("later:IsNull()"));
}

TEST_F(UseAfterDestroyTest, StaleMethodsAndArgumentsNeverReachTheDeadObject) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    lua.SetGlobal("a", a);
    lua.SetGlobal("b", b);
    Run("setActive = a.SetActive; bt = b.transform; Object.DestroyImmediate(b)");
    // A method read before the destroy, called on the dead object.
    EXPECT_NE(Fail("setActive(b, true)").find("the object has been destroyed"), std::string::npos);
    // A dead object passed where an object is expected reads as none.
    Run("a.transform:SetParent(bt); assert(a.transform.parent == nil)");
    EXPECT_NE(Fail("Object.Instantiate(bt)").find("The Object you want to instantiate is null."), std::string::npos);
    Run("Object.Destroy(b); Object.DestroyImmediate(bt)"); // destroying again does nothing
}

} // namespace
} // namespace luatest

// Templates place the start-up layer's components by name and fill their fields: the script asset, the shared
// values' component and injections whose objects are references inside the template or assets by name.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Template.h"
#include "startup/lua/LuaBehaviour.h"
#include "startup/lua/LuaManager.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

class ScriptTemplateTest : public LuaHostFixture {};

// Creates an object from a template, then a copy of that live object, and lets the script's Awake
// record what was injected each time.
TEST_F(ScriptTemplateTest, ATemplateCreatesAScriptComponentWithItsInjections) {
    ResourcesManager::SetGameFolderName("Quiet");
    auto lua = LuaManager::Instance()->GetLuaEnv();
    // Awake writes into this table, so it must exist before the template is instantiated.
    lua->DoString("Seen = {}");
    // The module's New makes the instance, and Awake reads each injection as a field of self under
    // the injection's name. A value that was filled in too late would make Awake fail on nil.
    engine::Resources::Register("Scripts/Instance", std::make_shared<engine::TextAsset>("Instance.lua", R"(
        local I = {}
        I.__index = I
        function I:Awake()
            Seen.child = self.child.objValue.name
            Seen.tex = self.tex.atlasValue.name
            Seen.curve = self.curve.aniCurve:Evaluate(1)
            Seen.shared = self.shared.strValue
            Seen.list = self.list.listObjValue.Count
        end
        return {New = function() return setmetatable({}, I) end, Delete = function() end}
    )"));
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    engine::Resources::Register("Pictures/dot", texture);
    // The template finds the texture by its registered path "Pictures/dot"; the name "dot" is what
    // the script reads.
    texture->name = "dot";
    // Each injection pairs its valueType with the one field that carries the value. "shared" is
    // not in the component's own list: it comes from the SceneInjections component that the
    // sceneInjections field refers to.
    const char* json = R"({
        "name": "Scripted",
        "components": [
            {"type": "SceneInjections", "fields": {"variables": [{"name": "shared", "valueType": 2, "strValue": "all"}]}},
            {"type": "LuaBehaviour", "fields": {
                "luaScript": {"asset": "Scripts/Instance", "kind": "TextAsset"},
                "sceneInjections": {"path": "", "component": "SceneInjections"},
                "injections": [
                    {"name": "child", "valueType": 7, "objValue": {"path": "Child"}},
                    {"name": "tex", "valueType": 5, "atlasValue": {"asset": "Pictures/dot", "kind": "Texture2D"}},
                    {"name": "curve", "valueType": 6, "aniCurve": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]},
                    {"name": "list", "valueType": 8, "listObjValue": [{"path": "Child"}, {"asset": "Pictures/dot"}]}
                ]}}
        ],
        "children": [{"name": "Child"}]
    })";
    std::string error;
    auto tpl = engine::Template::Parse(json, "Scripted", &error);
    ASSERT_TRUE(tpl) << error;
    engine::SceneObject* made = engine::Instantiate(*tpl);
    ASSERT_TRUE(made);
    // Awake has run by the time Instantiate returns, so no frame is needed before the checks.
    EXPECT_EQ(Eval<std::string>(lua, "Seen.child"), std::optional<std::string>("Child"));
    EXPECT_EQ(Eval<std::string>(lua, "Seen.tex"), std::optional<std::string>("dot"));
    // The curve has the keys (0, 1) and (1, 3), so evaluating it at 1 gives the last key's value,
    // 3.
    EXPECT_EQ(Eval<float>(lua, "Seen.curve"), 3.0f);
    EXPECT_EQ(Eval<std::string>(lua, "Seen.shared"), std::optional<std::string>("all"));
    // The list mixes a scene object and a texture, and both are counted.
    EXPECT_EQ(Eval<int>(lua, "Seen.list"), 2);

    // A live copy points into the copy and shares the assets.
    lua->DoString("Seen = {}");
    // Seen was emptied just before, so the values checked next can only come from the copy's own
    // Awake.
    engine::SceneObject* copy = engine::Instantiate(made);
    EXPECT_EQ(Eval<std::string>(lua, "Seen.child"), std::optional<std::string>("Child"));
    EXPECT_EQ(Eval<std::string>(lua, "Seen.tex"), std::optional<std::string>("dot"));
    LuaBehaviour* b = copy->GetComponent<LuaBehaviour>();
    ASSERT_TRUE(b);
    // Both children are called "Child", so the name cannot tell them apart. Comparing pointers
    // shows that the reference was moved to the copy's child and does not still point at the
    // original's.
    EXPECT_EQ(b->injections[0].objValue.Get(), copy->FindChild("Child"));
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

} // namespace

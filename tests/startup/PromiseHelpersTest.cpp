/*
 * Runs short Lua chunks in a sub-game interpreter and checks what scripts get from promises,
 * conversion helpers and engine objects. The fixture publishes a texture, a template and a parent
 * transform as Lua globals; the chunks use them and leave their findings in other globals, which
 * Eval reads back. No frame is stepped for the promise cases, so they must settle while the chunk
 * runs.
 */
#include <gtest/gtest.h>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "startup/lua/LuaManager.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

// source and chain are pieces of Lua code pasted into the test's chunk; callback and outcome are
// the strings that the chunk should leave behind.
struct HelperCase {
    const char* name;
    const char* source;   // what the promise settles with: "resolve(Tex)", "resolve(Tpl)", "reject('no')"
    const char* chain;    // the helper call on p, with the callback `cb`
    const char* callback; // what the callback saw ("" when it was not called)
    const char* outcome;  // "resolved:<value name>" or "rejected:<message start>"
};

class PromiseHelpersTest : public LuaHostFixture, public ::testing::WithParamInterface<HelperCase> {
protected:
    PromiseHelpersTest() {
        ResourcesManager::SetGameFolderName("Quiet");
        lua = LuaManager::Instance()->GetLuaEnv();
        auto tex = std::make_shared<engine::Texture2D>(2, 2);
        tex->name = "tex";
        texture = tex;
        tpl = engine::Template::Parse(R"({"name": "Tpl", "components": []})", "Tpl");
        parent = engine::SceneObject::Create("Parent");
        // Both assets are passed as plain engine::Object pointers, so the declared type does not
        // tell a helper whether it holds a texture or a template.
        lua->SetGlobal("Tex", std::static_pointer_cast<engine::Object>(texture));
        lua->SetGlobal("Tpl", std::static_pointer_cast<engine::Object>(tpl));
        lua->SetGlobal("ParentT", parent->transform());
    }
    std::shared_ptr<engine::LuaState> lua;
    std::shared_ptr<engine::Texture2D> texture;
    std::shared_ptr<engine::Template> tpl;
    engine::SceneObject* parent = nullptr;
};

// The callback notes the value's name and, if it has a transform, "@" and the parent's name. In
// the Instantiate case the copy "Tpl(Clone)" sits under "Parent", which gives "Tpl(Clone)@Parent";
// a bare template has no transform and gives just "Tpl".
TEST_P(PromiseHelpersTest, ConvertCallBackAndSettle) {
    const HelperCase& c = GetParam();
    const std::string code = std::string(R"(
        Seen, Calls, Outcome = "", 0, nil
        local function cb(x) Calls = Calls + 1; Seen = x.name .. (x.transform and ("@" .. x.transform.parent.gameObject.name) or "") end
        local p = PromiseFrameAdapter(function(resolve, reject) )") + c.source + R"( end)
        local q = )" + c.chain + R"(
        q:Then(function(v) Outcome = "resolved:" .. v.name end, function(e) Outcome = "rejected:" .. e end)
    )";
    engine::LuaCallResult r = lua->DoString(code);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(*Eval<std::string>(lua, "Seen"), c.callback);
    // The counter tells a callback that was never called from one that ran, and also catches a
    // double call.
    EXPECT_EQ(*Eval<int>(lua, "Calls"), std::string(c.callback).empty() ? 0 : 1);
    // A promise that has not settled leaves Outcome nil, which shows up as "pending" in the
    // failure message.
    std::string outcome = Eval<std::string>(lua, "Outcome").value_or("pending");
    // Only the start is compared, so a case can leave the rest of a message open, as
    // NothingToTexture does after "vlaue is ".
    EXPECT_EQ(outcome.rfind(c.outcome, 0), 0u) << outcome;
}

// A value of the wrong kind rejects the returned promise and skips the callback. A source that was
// rejected passes its own reason on.
INSTANTIATE_TEST_SUITE_P(
    Helpers, PromiseHelpersTest,
    ::testing::Values(
        HelperCase{"TextureToTexture", "resolve(Tex)", "p:ToTexture2D(cb)", "tex", "resolved:tex"},
        HelperCase{"TextureToSceneObject", "resolve(Tex)", "p:ToSceneObject(cb)", "", "rejected:vlaue is tex"},
        HelperCase{"TemplateToSceneObject", "resolve(Tpl)", "p:ToSceneObject(cb)", "Tpl", "resolved:Tpl"},
        // The callback gets the copy under the parent; the continuation resolves with the template.
        HelperCase{"Instantiate", "resolve(Tpl)", "p:ToSceneObjectInstantiate(cb, ParentT)", "Tpl(Clone)@Parent",
                   "resolved:Tpl"},
        HelperCase{"InstantiateATexture", "resolve(Tex)", "p:ToSceneObjectInstantiate(cb, ParentT)", "",
                   "rejected:cannot instantiate tex"},
        HelperCase{"TextureToTransform", "resolve(Tex)", "p:ToTransform(cb)", "", "rejected:vlaue is not a scene object"},
        HelperCase{"TextureToLuaBehaviour", "resolve(Tex)", "p:ToLuaBehaviour(cb)", "",
                   "rejected:vlaue is not a scene object"},
        HelperCase{"NothingToTexture", "resolve(nil)", "p:ToTexture2D(cb)", "", "rejected:vlaue is "},
        HelperCase{"RejectedSource", "reject('no load')", "p:ToTexture2D(cb)", "", "rejected:no load"}),
    [](const ::testing::TestParamInfo<HelperCase>& info) { return std::string(info.param.name); });

// Takes over the parameterized fixture for its Lua globals only. TEST_F supplies no parameter, so
// these tests must not call GetParam().
class LuaHelpersTest : public PromiseHelpersTest {};

// The first promise keeps its resolve function and settles after the body has returned; the
// continuation has run by the time later(Tex) returns. An error raised in the body becomes a
// rejection and does not leave the adapter.
TEST_F(LuaHelpersTest, TheAdapterIsAPromiseToScripts) {
    engine::LuaCallResult r = lua->DoString(R"(
        local later
        local p = PromiseFrameAdapter(function(resolve, reject) later = resolve end)
        assert(p.isPending)
        local seen
        p:Then(function(v) seen = v.name end)
        later(Tex)
        assert(p.isResolved and p.value.name == "tex" and seen == "tex")
        local failed = PromiseFrameAdapter(function(resolve, reject) error("body failed") end)
        assert(failed.isRejected and failed.error:find("body failed"))
    )");
    EXPECT_TRUE(r.ok) << r.error;
}

// The Lua variable still holds a value after the object is gone, so a comparison with nil would
// not notice the destruction. IsNull does, both as a function and as a method on the dead object.
TEST_F(LuaHelpersTest, IsNullSeesObjectsDestroyedWhileAScriptHoldsThem) {
    lua->SetGlobal("Held", parent);
    EXPECT_EQ(Eval<bool>(lua, "EngineObjectExtention.IsNull(Held)"), false);
    EXPECT_EQ(Eval<bool>(lua, "EngineObjectExtention.IsNull(nil)"), true);
    engine::Object::Destroy(parent);
    Frames(1);
    EXPECT_EQ(Eval<bool>(lua, "EngineObjectExtention.IsNull(Held)"), true);
    EXPECT_EQ(Eval<bool>(lua, "Held:IsNull()"), true);
}

// An entry that is not a texture leaves an empty place and does not shorten the array. Lua tables
// count from 1 and the array from 0, so {Tex, Spr} has Count 2 with Tex at [0] and nil at [1].
TEST_F(LuaHelpersTest, ToTextureArrayKeepsThePlacesOfTheTextures) {
    auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 2, 2), engine::Vector2(0.5f, 0.5f), 100);
    lua->SetGlobal("Spr", std::static_pointer_cast<engine::Object>(sprite));
    EXPECT_EQ(Eval<int>(lua, "LuaExtensions.ToTextureArray({}).Count"), 0);
    EXPECT_EQ(Eval<int>(lua, "LuaExtensions.ToTextureArray({Tex, Spr}).Count"), 2);
    EXPECT_EQ(Eval<std::string>(lua, "LuaExtensions.ToTextureArray({Tex, Spr})[0].name"), std::optional<std::string>("tex"));
    EXPECT_EQ(Eval<bool>(lua, "LuaExtensions.ToTextureArray({Tex, Spr})[1] == nil"), true);
}

} // namespace

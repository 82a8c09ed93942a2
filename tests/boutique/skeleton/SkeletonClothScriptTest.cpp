// The cloth render from a script: made with its constructor, both texture changes and the unload.
#include "boutique/BoutiqueBindings.h"
#include "boutique/skeleton/SkeletonClothRender.h"
#include "tests/boutique/skeleton/DollFixture.h"
#include "tests/support/EngineScript.h"

namespace {

using namespace doll_test;

// Registers the boutique classes in a fresh Lua state and lets a script construct a cloth render
// and call both texture changes and the unload on it, with nil arguments among them.
TEST_F(DollTest, ScriptsMakeAClothRenderAndCallIt) {
    engine::lua::ClassList classes;
    AddBoutiqueClasses(classes);
    test_support::EngineScript script;
    ASSERT_TRUE(script.Registered());
    ASSERT_TRUE(classes.RegisterInto(script.state));
    ASSERT_TRUE(script.Run(R"(
        local c = SkeletonClothRender()
        assert(c.isAwake, "nothing to copy: ready at once")
        c:ChangeTexture(nil, nil, "top", nil)
        c:ChangeTexture("top", nil)
        c:UnloadAssetWithCloth()
    )"));
    EXPECT_TRUE(log.Errors().empty());
    // The constructor leaves a scene object named after the class, which is how the test reaches
    // the script's component.
    auto* made = SceneObject::Find("SkeletonClothRender");
    ASSERT_TRUE(made);
    auto* c = made->GetComponent<SkeletonClothRender>();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->m_Materials.empty());
}

} // namespace

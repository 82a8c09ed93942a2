/*
 * Binds a LuaUpdater to an interpreter of its own, without either host, and checks that failing
 * globals are logged under their own prefix until OnDispose unbinds them.
 */
#include <gtest/gtest.h>

#include "engine/lua/LuaState.h"
#include "engine/scene/SceneObject.h"
#include "startup/lua/LuaUpdater.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

class LuaUpdaterTest : public LuaHostFixture {};

TEST_F(LuaUpdaterTest, EachFailingGlobalIsLoggedWithItsPrefixAtEveryCallAndStaysBound) {
    engine::LuaState lua;
    lua.DoString(R"(
        function Update(dt, unscaled) error("u") end
        function LateUpdate() error("l") end
        function FixedUpdate(step) error("f") end
    )");
    auto* updater = engine::SceneObject::Create("Updater")->AddComponent<LuaUpdater>();
    updater->OnInit(lua);
    Frames(3); // two fixed steps of 0.02 s
    for (const char* prefix : {"luaUpdate err : chunk:2: u\n", "luaLateUpdate err : chunk:3: l\n",
                               "luaFixedUpdate err : chunk:4: f\n"}) {
        int n = 0;
        for (const std::string& e : log.Errors())
            if (e.rfind(prefix, 0) == 0 && e.find("stack traceback:") != std::string::npos) ++n;
        // The bound is two because the fixed function runs only twice in 3/60 = 0.05 s.
        EXPECT_GE(n, 2) << prefix;
    }
    updater->OnDispose();
    EXPECT_FALSE(updater->luaUpdate.IsValid());
    // Counted after OnDispose, so an unchanged number after another frame shows that none of the
    // functions is called any more.
    const std::size_t before = log.Errors().size();
    Frames(1);
    EXPECT_EQ(log.Errors().size(), before);
}

} // namespace

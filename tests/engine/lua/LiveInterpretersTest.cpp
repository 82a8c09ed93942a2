// A full collection reaches every open interpreter that was added, and closed ones drop out.
#include <gtest/gtest.h>

#include "engine/lua/LiveInterpreters.h"
#include "engine/lua/LuaState.h"

namespace {

using engine::LuaState;

// Leaves a garbage table whose finalizer sets the global `collected`.
void LeaveGarbage(const LuaState& lua) {
    ASSERT_TRUE(lua.DoString("collected = false; setmetatable({}, {__gc = function() collected = true end})").ok);
}

TEST(LiveInterpretersTest, AFullCollectionRunsInEveryOpenInterpreterAndSkipsClosedOnes) {
    engine::lua::LiveInterpreters live;
    LuaState a, b, closed, unknown;
    for (const LuaState* s : {&a, &b, &closed}) live.Add(*s);
    live.Add(a); // once only
    closed.Close();
    EXPECT_EQ(live.OpenCount(), 2u);
    for (const LuaState* s : {&a, &b, &unknown}) {
        s->DoString("collectgarbage('stop')"); // no step of its own may collect the garbage first
        LeaveGarbage(*s);
    }

    EXPECT_EQ(live.FullCollect(), 2);
    EXPECT_EQ(a.GetGlobal<bool>("collected"), true);
    EXPECT_EQ(b.GetGlobal<bool>("collected"), true);
    EXPECT_EQ(unknown.GetGlobal<bool>("collected"), false) << "only the interpreters added";
    {
        LuaState gone;
        live.Add(gone);
        EXPECT_EQ(live.OpenCount(), 3u);
    }
    EXPECT_EQ(live.FullCollect(), 2) << "a destroyed interpreter drops out";
}

} // namespace

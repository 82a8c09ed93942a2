// Promises of engine objects as scripts see them: Lua callbacks run as the promise settles, on the main thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetClasses.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassList.h"
#include "engine/promise/ObjectPromise.h"
#include "engine/promise/PromiseClasses.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using engine::ObjectPromise;
using engine::Texture2D;

// The scripts use Texture2D as the promised value, so its class is added along with the promise
// classes.
void AddAssetsAndPromises(engine::lua::ClassList& classes) {
    engine::AddAssetClasses(classes);
    engine::AddPromiseClasses(classes);
}

// Runs scripts against promises with console echo off and gathers the messages of rejections
// nobody handled. Members are destroyed in reverse order, so the script goes before the runtime it
// was made under.
class PromiseScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        engine::PromiseDispatcher::SetUnhandledRejectionHandler(
            [this](const engine::PromiseError& e) { unhandled.push_back(e.message()); });
    }
    // The handler captures this fixture, so it must be cleared before the fixture goes.
    void TearDown() override { engine::PromiseDispatcher::SetUnhandledRejectionHandler(nullptr); }

    engine::Runtime runtime;
    scripttest::ScriptClassTest script{&AddAssetsAndPromises};
    std::vector<std::string> unhandled;
};

TEST_F(PromiseScriptTest, AResolutionReachesTheLuaCallback) {
    ObjectPromise load;
    ASSERT_TRUE(script.lua.SetGlobal("load", load));
    script.Exec(R"(
        seen = {}
        load:Then(function(t) seen[#seen + 1] = "w" .. t.width end)
            :Then(function(t) seen[#seen + 1] = "again" .. t.height end)
            :Done()
        assert(load.isPending and load.value == nil)
    )");
    // Resolving on the main thread runs the callbacks within this call, with no step needed. The
    // first callback returns nothing, so the second gets the same 4 by 2 texture: hence w4, then
    // again2.
    load.Resolve(std::make_shared<Texture2D>(4, 2));
    script.Exec(R"(
        assert(table.concat(seen, ",") == "w4,again2", table.concat(seen, ","))
        assert(load.isResolved and load.value.width == 4)
    )");

    ObjectPromise fromThread;
    ASSERT_TRUE(script.lua.SetGlobal("later", fromThread));
    script.Exec("got = nil later:Then(function(t) got = t.width end)");
    // The join makes sure the promise was settled before the check, so a got that is still nil
    // means the callback is waiting for the frame.
    std::thread([fromThread] { fromThread.Resolve(std::make_shared<Texture2D>(8, 8)); }).join();
    EXPECT_TRUE(script.Eval<bool>("got == nil")) << "a settlement from another thread waits for the frame";
    runtime.Step(1.0f / 60);
    EXPECT_EQ(script.Eval<int>("got"), 8);
    EXPECT_TRUE(unhandled.empty());
}

TEST_F(PromiseScriptTest, ScriptsMakeChainAndRecover) {
    // The asserts follow one another without a step, as everything settles on the main thread. A
    // callback that returns a promise holds the chain until that one settles; one that raises an
    // error or returns a number rejects the next promise; a rejection handler that returns a
    // texture turns the chain back to resolved.
    script.Exec(R"(
        log = {}
        local inner
        Promise(function(resolve, reject) resolve(Texture2D(2, 2)) end)
            :Then(function(t)
                inner = Promise()
                return inner -- the chain waits for it
            end)
            :Then(function(t) log[#log + 1] = "inner " .. t.width end)
            :Done()
        assert(#log == 0)
        inner:Resolve(Texture2D(3, 3))
        assert(log[1] == "inner 3")

        Promise(function(resolve, reject) reject("boom") end)
            :Then(function(t) log[#log + 1] = "never" end)
            :Catch(function(message) log[#log + 1] = "caught " .. message end)
            :Done()
        assert(log[2] == "caught boom")

        local failed = Promise.Resolved(Texture2D(1, 1)):Then(function(t) error("bad callback") end)
        assert(failed.isRejected and failed.error:find("bad callback"))
        local odd = Promise.Resolved(nil):Then(function() return 5 end)
        assert(odd.isRejected and odd.error:find("answers nothing, an engine asset or a promise"))
        local body = Promise(function() error("bad body") end)
        assert(body.isRejected and body.error:find("bad body"))

        local recovered = Promise.Rejected("gone"):Then(function() end, function(m) return Texture2D(5, 1) end)
        assert(recovered.isResolved and recovered.value.width == 5)
        local finally = 0
        Promise.Rejected("x"):Finally(function() finally = finally + 1 end):Catch(function() end)
        assert(finally == 1)
        local first = Promise()
        local race = Promise.Race({first, Promise()})
        first:Resolve(Texture2D(7, 7))
        assert(race.value.width == 7)
        first:Reject("too late")
        assert(first.isResolved, "a promise settles once")

        Promise.Rejected("nobody listens"):Done()
    )");
    // Three other promises above were rejected without a handler, but only the chain closed with
    // Done has reported its message.
    EXPECT_EQ(unhandled, (std::vector<std::string>{"nobody listens"}));
}

TEST(PromiseScriptClasses, EveryClassTableIsWalkableWithPairs) {
    engine::Log::SetConsoleEcho(false);
    // Only the promise classes are registered here, so they must be walkable without the asset
    // classes.
    scripttest::ScriptClassTest promises(&engine::AddPromiseClasses);
    promises.ExpectEveryClassWalkable();
}

} // namespace

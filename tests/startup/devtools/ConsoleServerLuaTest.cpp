#include <thread>
#include <vector>

#include "ConsoleServerFixture.h"
#include "startup/devtools/Console.h"
#include "startup/lua/LuaManager.h"
#include "startup/lua/LuaManagerMain.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

class ConsoleServerLuaTest : public WithConsoleServer<LuaHostFixture> {};

TEST_F(ConsoleServerLuaTest, ALuaLineRunsOnEachHostOnTheMainThread) {
    std::vector<std::thread::id> ranOn;
    // The runners the start-up hands over: the text goes to the host, failures are logged, the answer is "DONE".
    auto runner = [&](auto host) {
        return [&ranOn, host](const std::string& text) {
            ranOn.push_back(std::this_thread::get_id());
            host()->SafeDoString(text);
            return std::string("DONE");
        };
    };
    server->AddLuaStartAction(runner(&LuaManagerMain::Instance), runner(&LuaManager::Instance), "LUA:");
    EXPECT_EQ(Console::Instance().LUA_FILTER_KEY, "LUA:");

    for (const std::string line : {"luam", "answer = 40 + 2", "exit", "lua", "answer = 'sub' .. ' line'", "exit"}) {
        auto res = Run(line);
        ASSERT_TRUE(res) << line;
        EXPECT_EQ(res->status, 200) << line;
    }
    EXPECT_EQ(Eval<int>(LuaManagerMain::Instance()->GetLuaEnv(), "answer"), 42);
    EXPECT_EQ(Eval<std::string>(LuaManager::Instance()->GetLuaEnv(), "answer"), "sub line");
    for (auto* host : {LuaManagerMain::Instance()->GetLuaEnv().get(), LuaManager::Instance()->GetLuaEnv().get()}) {
        engine::LuaCallResult helper = host->DoString("return type(printList)");
        EXPECT_EQ(helper.Get<std::string>(), "function") << "opening a prompt runs the built-in helpers";
    }
    // Each prompt's opening text and its one line, all run by the main thread's frames.
    ASSERT_EQ(ranOn.size(), 4u);
    for (const std::thread::id& id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

} // namespace

// The console's commands as the browser page reaches them: lines typed into the page run through a real
// console server on 127.0.0.1, from its request thread, while this thread runs frames.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Log.h"
#include "startup/devtools/Console.h"
#include "tests/startup/devtools/ConsoleServerFixture.h"

namespace {

class ConsoleRemoteTest : public ConsoleServerFixture {
protected:
    void SetUp() override {
        ConsoleServerFixture::SetUp();
        server->StartServer(0, true); // a running server only takes the log listener on
    }
    // A lost connection or another status becomes a marker text, so callers can compare the result
    // without checking it first.
    std::string Body(const std::string& target) {
        auto r = Get(target);
        return r && r->status == 200 ? r->body : std::string("<failed>");
    }
    // The run route answers with an empty body; what the command prints has to be fetched with
    // Out.
    void Type(const std::string& line) {
        auto r = Run(line);
        EXPECT_TRUE(r && r->status == 200 && r->body.empty()) << line;
    }
    std::string Out() { return Body("/console/out"); }
};

TEST_F(ConsoleRemoteTest, LuaLinesReachEachHostUnchangedOnTheMainThread) {
    // Records what a Lua host is given and on which thread. The lock keeps the lists intact even
    // if a runner were called from the request thread.
    struct Host {
        std::mutex mutex;
        std::vector<std::string> texts;
        std::vector<std::thread::id> threads;
        ConsoleServer::CustomAction Runner() {
            return [this](const std::string& text) {
                std::lock_guard<std::mutex> lock(mutex);
                texts.push_back(text);
                threads.push_back(std::this_thread::get_id());
                return std::string();
            };
        }
    } sub, main;
    // The runner of the main host goes first, that of the sub host second.
    ConsoleServer::Instance()->AddLuaStartAction(main.Runner(), sub.Runner(), "LUA:");

    // Double blanks, quotes, an ampersand, a percent sign and a tag would each show if the line
    // were trimmed, decoded once too often or escaped on its way.
    const std::string line = "s = \"lua  & log \" .. 'lua ' -- 100% <b>";
    Type("lua");
    Type(line);
    Type("exit");
    Type("luam");
    // Inside a prompt a leading "lua " is dropped, so the main host is expected to get the bare
    // line. The upper-case exit after it works like the lower-case one.
    Type("lua " + line);
    Type("EXIT");

    // Opening a prompt sends the helper text first, and the typed line follows it.
    EXPECT_EQ(sub.texts, (std::vector<std::string>{Console::LUA_GLOBAL, line}));
    EXPECT_EQ(main.texts, (std::vector<std::string>{Console::LUA_GLOBAL, line}));
    for (const Host* host : {&sub, &main})
        for (const std::thread::id& id : host->threads) EXPECT_EQ(id, std::this_thread::get_id());
    const std::string out = Out();
    EXPECT_NE(out.find(">>>>> exit lua <<<<<"), std::string::npos);
    EXPECT_NE(out.find(">>>>> exit lua main <<<<<"), std::string::npos);
    EXPECT_EQ(Console::Instance().CurrentState(), Console::STATE_NONE);
}

TEST_F(ConsoleRemoteTest, LogLinesAreCapturedAndShownOnRequest) {
    // No runners are needed here, only the filter text that lets matching log lines into the
    // output unasked.
    ConsoleServer::Instance()->AddLuaStartAction({}, {}, "LUA:");
    for (int i = 1; i <= 12; ++i) engine::Log::Info("captured " + std::to_string(i));
    engine::Log::Info("LUA: filtered in");
    rt.Step(1.0f / 60);
    EXPECT_NE(Out().find("<span class='Log'>LUA: filtered in"), std::string::npos);

    // The count starts at the oldest captured line: number 5 is shown and 6 is not.
    Type("log 5");
    std::string out = Out();
    EXPECT_NE(out.find("captured 5\n"), std::string::npos);
    EXPECT_EQ(out.find("captured 6\n"), std::string::npos);
    // A count above 300 still prints lines, with a notice about the limit.
    Type("log 500");
    out = Out();
    EXPECT_NE(out.find("Only support 300 lines log, wanna more please download log"), std::string::npos);
    EXPECT_NE(out.find("captured 12\n"), std::string::npos);
    // Index 0 is the latest command.
    EXPECT_EQ(Body("/console/commandHistory?index=0"), "log 500");
    EXPECT_EQ(Body("/console/complete?command=he"), "help ");
}

} // namespace

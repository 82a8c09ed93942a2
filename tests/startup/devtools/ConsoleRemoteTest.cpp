// The console's commands as the browser page reaches them: lines typed into the page run through a real
// console server on 127.0.0.1, from its request thread, while this thread runs frames.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "startup/devtools/Console.h"
#include "startup/devtools/ConsoleServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

class ConsoleRemoteTest : public ::testing::Test {
protected:
    static constexpr const char* KEY = "remote-key";

    static engine::RuntimeOptions Options(const test_support::TempFolder& folder) {
        engine::RuntimeOptions o;
        o.app.persistentDataPath = folder / "persistent";
        o.app.temporaryCachePath = folder / "cache";
        fs::create_directories(o.app.persistentDataPath);
        fs::create_directories(o.app.temporaryCachePath);
        return o;
    }

    void SetUp() override {
        ConsoleServer::SetAccessKey(KEY);
        ConsoleServer::SetBindAddress("127.0.0.1");
        ConsoleServer* server = ConsoleServer::Instance();
        ASSERT_NE(server, nullptr);
        server->StartServer(0, true);
        ASSERT_TRUE(ConsoleServer::isRunning());
        port = ConsoleServer::Port();
    }
    void TearDown() override {
        if (ConsoleServer* server = ConsoleServer::Instance()) server->Stop();
    }

    // One request from a client thread while this thread runs frames.
    std::string Get(const std::string& target) {
        const int p = port;
        auto answer = std::async(std::launch::async, [p, target] {
            httplib::Client client("127.0.0.1", p);
            client.set_read_timeout(20, 0);
            client.set_url_encode(false);
            auto r = client.Get(target + (target.find('?') == std::string::npos ? "?" : "&") + "key=" + KEY);
            return r && r->status == 200 ? r->body : std::string("<failed>");
        });
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) rt.Step(1.0f / 60);
        return answer.get();
    }
    // A line typed into the page, which sends it percent-encoded twice.
    void Type(const std::string& line) {
        using httplib::detail::encode_query_param;
        EXPECT_EQ(Get("/console/run?command=" + encode_query_param(encode_query_param(line))), "") << line;
    }
    std::string Out() { return Get("/console/out"); }

    test_support::LogCapture log;
    test_support::TempFolder folder{"console-remote"};
    engine::Runtime rt{Options(folder)};
    int port = 0;
};

TEST_F(ConsoleRemoteTest, LuaLinesReachEachHostUnchangedOnTheMainThread) {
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
    ConsoleServer::Instance()->AddLuaStartAction(main.Runner(), sub.Runner(), "LUA:");

    const std::string line = "s = \"lua  & log \" .. 'lua ' -- 100% <b>";
    Type("lua");
    Type(line);
    Type("exit");
    Type("luam");
    Type("lua " + line);
    Type("EXIT");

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
    ConsoleServer::Instance()->AddLuaStartAction({}, {}, "LUA:");
    for (int i = 1; i <= 12; ++i) engine::Log::Info("captured " + std::to_string(i));
    engine::Log::Info("LUA: filtered in");
    rt.Step(1.0f / 60);
    EXPECT_NE(Out().find("<span class='Log'>LUA: filtered in"), std::string::npos);

    Type("log 5");
    std::string out = Out();
    EXPECT_NE(out.find("captured 5\n"), std::string::npos);
    EXPECT_EQ(out.find("captured 6\n"), std::string::npos);
    Type("log 500");
    out = Out();
    EXPECT_NE(out.find("Only support 300 lines log, wanna more please download log"), std::string::npos);
    EXPECT_NE(out.find("captured 12\n"), std::string::npos);
    EXPECT_EQ(Get("/console/commandHistory?index=0"), "log 500");
    EXPECT_EQ(Get("/console/complete?command=he"), "help ");
}

} // namespace

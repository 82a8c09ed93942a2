#pragma once
// The run's console server on 127.0.0.1 with a free port and a known access key, over a base fixture that
// holds the runtime (`rt`). Requests are made from a client thread while the main thread runs frames, so
// that routes and commands handed to the main thread are served.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "engine/runtime/Runtime.h"
#include "startup/devtools/ConsoleServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

template <class Base>
class WithConsoleServer : public Base {
protected:
    static constexpr const char* KEY = "s3cret-Key_42";

    void SetUp() override {
        Base::SetUp();
        ConsoleServer::SetAccessKey(KEY);
        ConsoleServer::SetBindAddress("127.0.0.1");
        server = ConsoleServer::Instance();
        ASSERT_NE(server, nullptr);
        server->StartServer(0, false);
        ASSERT_TRUE(ConsoleServer::isRunning());
        port = ConsoleServer::Port();
        ASSERT_GT(port, 0);
    }
    void TearDown() override {
        if (ConsoleServer* live = ConsoleServer::Instance()) live->Stop();
        Base::TearDown();
    }

    // Client threads cannot ask the server for its port, so the fixture keeps it.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(20, 0);
        client.set_url_encode(false);
        return client;
    }
    static std::string WithKey(const std::string& target, const std::string& key = KEY) {
        return target + (target.find('?') == std::string::npos ? "?" : "&") + "key=" + key;
    }

    // Runs the client call on a thread of its own and frames on this one until it has an answer.
    template <class F>
    auto Pump(F call) {
        auto answer = std::async(std::launch::async, call);
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) this->rt.Step(1.0f / 60);
        return answer.get();
    }
    httplib::Result Get(const std::string& target, const std::string& key = KEY) {
        return Pump([this, target, key] { return Client().Get(WithKey(target, key)); });
    }
    httplib::Result Upload(const std::string& filename, const std::string& bytes, const std::string& key = KEY) {
        return Pump([this, filename, bytes, key] {
            httplib::MultipartFormDataItems items = {{"filename", filename, "", ""},
                                                     {"file", bytes, "upload.bin", "application/octet-stream"}};
            return Client().Post(WithKey("/upload", key), items);
        });
    }
    // Types a line into the page: the command goes percent-encoded twice, as the page sends it.
    httplib::Result Run(const std::string& line) {
        return Get("/console/run?command=" + httplib::detail::encode_query_param(httplib::detail::encode_query_param(line)));
    }

    ConsoleServer* server = nullptr;
    int port = 0;
};

// A runtime whose persistent and cache folders are scratch folders.
class ScratchFolderRuntime : public ::testing::Test {
protected:
    ScratchFolderRuntime() {
        std::filesystem::create_directories(persistent);
        std::filesystem::create_directories(cache);
    }
    static engine::RuntimeOptions Options(const std::filesystem::path& root) {
        engine::RuntimeOptions options;
        options.app.persistentDataPath = root / "persistent";
        options.app.temporaryCachePath = root / "cache";
        return options;
    }

    test_support::LogCapture log;
    test_support::TempFolder root{"console server"};
    std::filesystem::path persistent = root / "persistent";
    std::filesystem::path cache = root / "cache";
    engine::Runtime rt{Options(root.Path())};
};

using ConsoleServerFixture = WithConsoleServer<ScratchFolderRuntime>;

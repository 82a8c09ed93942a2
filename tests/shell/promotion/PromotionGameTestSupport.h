#pragma once
// The partner list against a local test server: the panels' runtime on the sample's built-in resources (the
// list window's and the overlay's templates), a "UiRoot" canvas, and a server answering the partner list and
// the games' pictures. Frames let real time pass so that the server's answers arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/ImageCodec.h"
#include "engine/host/JavaCall.h"
#include "shell/promotion/PromotionItemManager.h"
#include "tests/shell/panels/PanelTestSupport.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServer.h"

namespace promotion_list_test {

using namespace panel_test;

constexpr const char* LIST_PATH = "/getpromoinfo";

inline std::string Png(int width) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * width * 4), 200);
    return ImageCodec::EncodePng(rgba.data(), width, width).value_or("");
}

// An answer of the partner server with one game per name: its tag "tag-<name>", its icon "/icon/<name>.png".
inline std::string ListAnswer(const std::vector<std::string>& names) {
    std::string items;
    for (const std::string& n : names) {
        if (!items.empty()) items += ",";
        items += R"({"Description": ")" + n + R"(", "PromoUrl": "http://games/)" + n + R"(", "Tag": "tag-)" + n +
                 R"(", "FilePath": "{{SERVER}}/icon/)" + n + R"(.png"})";
    }
    return R"({"info": [)" + items + "]}";
}

class PromotionListTest : public PanelFixture {
protected:
    PromotionListTest() {
        uiRoot = MakeCanvas("UiRoot");
        EXPECT_TRUE(server.Start());
        url = server.Url(std::string(LIST_PATH) + "?appid=ab12cd");
    }
    ~PromotionListTest() override { server.Stop(); }

    // The list answer, with the icons it names served (all but the missing ones).
    void AnswerList(const std::vector<std::string>& names, const std::vector<std::string>& missingIcons = {}) {
        std::string body = ListAnswer(names);
        for (std::size_t at; (at = body.find("{{SERVER}}")) != std::string::npos;) body.replace(at, 10, server.BaseUrl());
        server.AddRoute(LIST_PATH, testserver::TestReply::Text(200, body, "application/json"));
        for (const std::string& n : names) {
            bool missing = false;
            for (const std::string& m : missingIcons) missing = missing || m == n;
            if (!missing) server.AddRoute("/icon/" + n + ".png", testserver::TestReply::Text(200, Png(80), "image/png"));
        }
    }

    PromotionItemManager* MakeManager() {
        SceneObject* o = SceneObject::Create("PromotionItemManager");
        o->SetActive(false);
        auto* manager = o->AddComponent<PromotionItemManager>();
        manager->url = url;
        o->SetActive(true);
        return manager;
    }

    void Frame() {
        rt.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) Frame();
    }
    // Frames until done, at most maxSeconds of the clock (which stands while a slow answer is still coming).
    bool StepUntil(const std::function<bool()>& done, float maxSeconds = 8) {
        return test_support::FramesUntil(done, static_cast<int>(maxSeconds * 60), [this] { Frame(); });
    }
    // Frames until the path has seen count requests, then real time for the answers under way, and a few frames
    // for them to be handled.
    bool StepUntilRequests(const std::string& path, std::size_t count, float maxSeconds = 8) {
        bool seen = StepUntil([&] { return server.RequestsTo(path).size() >= count; }, maxSeconds);
        test_support::AwaitWebRequests();
        for (int i = 0; i < 30; ++i) Frame();
        return seen;
    }

    std::vector<std::string> VoidCalls(int action) const {
        std::vector<std::string> out;
        for (const JavaCall& call : host->CallsTo("android_callaction_void"))
            if (call.action == action) out.push_back(call.text);
        return out;
    }
    std::vector<std::string> Infos() const { return log.Texts(LogType::Log); }

    test_support::TempFolder serverRoot{"partner list"};
    testserver::TestServer server{serverRoot.Path()};
    std::string url;
    Canvas* uiRoot = nullptr;
};

} // namespace promotion_list_test

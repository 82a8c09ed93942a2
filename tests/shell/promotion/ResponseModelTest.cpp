/*
 * Checks how JSON text becomes a response record: it is parsed to a tree, and the tree is read
 * into a default-built record.
 */
#include <gtest/gtest.h>

#include "engine/serial/FieldSerializer.h"
#include "shell/promotion/EntryModels.h"
#include "shell/promotion/InterstitialModels.h"

namespace {

template <class T>
T Parse(const char* text) {
    std::string error;
    std::optional<engine::Json> json = engine::serial::ParseText(text, &error);
    EXPECT_TRUE(json) << error;
    T record;
    // Text that does not parse fails the test, yet the default record still comes back and the
    // caller's checks go on.
    if (json) engine::serial::FromJson(*json, record);
    return record;
}

TEST(ResponseModel, ReadsTheAnswerAndKeepsEachKindsActWhenItIsMissing) {
    const auto full = Parse<MoreGame::InterstitialResponseModel>(R"({"act":1,"msg":"ok","data":{"appName":"Zoo"}})");
    EXPECT_EQ(full.act, 1);
    EXPECT_EQ(full.msg, "ok");
    EXPECT_EQ(full.data.appName, "Zoo");

    // An entry answer without "act" must stay distinguishable from "switched off" (0): it is asked again.
    EXPECT_EQ(Parse<MoreGame::MoreGameEntryDataResponseModel>(R"({"msg":"busy"})").act, -1);
    EXPECT_EQ(Parse<MoreGame::MoreGameEntryDataResponseModel>(R"({"act":0})").act, 0);
    // The interstitial record starts from 0, so here a missing act reads like a sent 0.
    EXPECT_EQ(Parse<MoreGame::InterstitialResponseModel>(R"({"msg":"busy"})").act, 0);
}

} // namespace

// The texture cache: reference counts over loads, reloads and releases, the release pass freeing textures
// nobody holds and decoding them again later, failures, and the status text.
#include <regex>

#include "tests/packages/dynamic/DynamicTestSupport.h"

namespace {

using dynamic_test::DynamicFixture;
using dynamic_test::Pic;

class DynamicAssetManagerTest : public DynamicFixture {};

// One step of a scenario: get or remove a picture, or run a release pass; then the expected count and
// whether the entry holds a live texture.
struct CacheStep {
    enum Op { Get, Remove, Release } op;
    std::string picture;
    bool writable;
    int count;
    bool live;
};

TEST_F(DynamicAssetManagerTest, CountsReachZeroAndTexturesAreFreedAndDecodedAgain) {
    using S = CacheStep;
    const std::vector<CacheStep> steps = {
        {S::Get, "wide", false, 1, true},
        {S::Get, "wide", false, 2, true},
        {S::Get, "wide", true, 1, true},   // the writable copy is an entry of its own
        {S::Remove, "wide", false, 1, true},
        {S::Release, "wide", false, 1, true}, // still referenced: kept
        {S::Remove, "wide", false, 0, true},
        {S::Remove, "wide", false, 0, true}, // never below zero
        {S::Release, "wide", false, 0, false},
        {S::Get, "wide", false, 1, true},    // decoded again under the same entry
        {S::Get, "dot", false, 1, true},
        {S::Get, "dot", false, 2, true},     // a hit on a texture of 2 pixels counts once
        {S::Remove, "dot", false, 1, true},
        {S::Remove, "dot", false, 0, true},
        {S::Remove, "wide", false, 0, true},
        {S::Remove, "wide", true, 0, true},
        {S::Release, "dot", false, 0, false},
    };
    std::weak_ptr<engine::Texture2D> firstWide;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const CacheStep& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " " + s.picture);
        if (s.op == S::Get) {
            std::shared_ptr<engine::Texture2D> t = Manager().GetTexture(Pic(s.picture), s.writable, "Canvas/Item");
            ASSERT_TRUE(t);
            EXPECT_EQ(t->wrapMode, engine::TextureWrapMode::Clamp);
            EXPECT_EQ(t->name, s.picture + ".bytes");
            if (i == 0) firstWide = t;
        } else if (s.op == S::Remove) {
            Manager().RemoveTexture(Pic(s.picture), s.writable);
        } else {
            RunReleasePass();
        }
        EXPECT_EQ(Count(s.picture, s.writable), s.count);
        DynamicAssetManager::TextureInfo* e = Entry(s.picture, s.writable);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->texture != nullptr, s.live);
        EXPECT_EQ(e->path, Pic(s.picture));
        EXPECT_EQ(e->gameObjectName, "Canvas/Item");
    }
    EXPECT_TRUE(firstWide.expired()) << "a released texture is freed";
    for (const auto& [key, info] : Manager().mCached) {
        EXPECT_EQ(info.count, 0) << key;
        EXPECT_FALSE(info.texture) << key;
    }
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(DynamicAssetManagerTest, FailuresAreLoggedAndNotStored) {
    struct Case {
        std::string picture;
    };
    for (const Case& c : {Case{"missing"}, Case{"broken"}}) {
        SCOPED_TRACE(c.picture);
        EXPECT_FALSE(Manager().GetTexture(Pic(c.picture), false, "x"));
        EXPECT_TRUE(log.HasError("Load Faild:" + Pic(c.picture) + "\n")) << ::testing::PrintToString(log.Errors());
        EXPECT_FALSE(Entry(c.picture));
    }
    Manager().RemoveTexture(Pic("missing"), true);
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"not find: " + Pic("missing") + "_True"});
    Manager().RemoveTexture("", false); // nothing, not even a warning
    EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST_F(DynamicAssetManagerTest, StatusTextListsLiveTextures) {
    ASSERT_TRUE(Manager().GetTexture(Pic("wide"), false, "Root\\Item"));
    ASSERT_TRUE(Manager().GetTexture(Pic("wide"), false, "y"));
    ASSERT_TRUE(Manager().GetTexture(Pic("small"), true, "Other"));
    Manager().RemoveTexture(Pic("small"), true);
    RunReleasePass(); // "small" is released and drops out of the text
    const std::string text = Manager().LogStatusInfo();
    const std::string path = Pic("wide");
    const std::string line = "References: 2 <-- <color=green>0.1MB " + path + std::string(60 - path.size(), ' ') +
                             "</color> writable: False        GO: <color=green>Root/Item</color>\n";
    const std::regex first(R"(Total Textures: 1  <color=red>Memories: 0\.1MB/[0-9]+\.[0-9]MB</color>\n)");
    const std::size_t firstEnd = text.find('\n') + 1;
    EXPECT_TRUE(std::regex_match(text.substr(0, firstEnd), first)) << text;
    EXPECT_EQ(text.substr(firstEnd), line);
}

TEST_F(DynamicAssetManagerTest, ReleasePassLogsWhenAskedAndEndsWhenDisabled) {
    Manager().logDetails = true;
    RunReleasePass();
    EXPECT_TRUE(log.Has(engine::LogType::Log, "Total Textures: 0")) << ::testing::PrintToString(log.Texts());
    Manager().SetEnabled(false);
    RunReleasePass(); // the pass under way ends; no other starts
    ASSERT_TRUE(Manager().GetTexture(Pic("wide"), false, "x"));
    Manager().RemoveTexture(Pic("wide"), false);
    Manager().SetEnabled(true);
    RunReleasePass();
    EXPECT_TRUE(Entry("wide")->texture) << "a stopped pass releases nothing";
}

TEST_F(DynamicAssetManagerTest, TransparentSpriteIsMadeOnce) {
    std::shared_ptr<engine::Sprite> s = DynamicAssetManager::transparentSprite();
    ASSERT_TRUE(s);
    EXPECT_EQ(s, DynamicAssetManager::transparentSprite());
    EXPECT_EQ(s->name, "transparentSprite");
    EXPECT_EQ(s->texture->width(), 2);
    EXPECT_EQ(s->pivot, engine::Vector2(0, 0));
    EXPECT_EQ(s->texture->GetPixel32(1, 1).a, 0);
    EXPECT_EQ(s->texture->GetPixel32(0, 0).r, 255);
}

} // namespace

/*
 * Registers a test-only asset kind with its own loader function, packs payloads of that kind into
 * in-memory bundles and loads them by name. The loader keeps the context's resolve function in the
 * object it makes, which lets the test look up references while the bundle is loaded and again
 * after it is unloaded. Registration comes first, in SetUp, since a payload is matched to its
 * loader by the kind name stored in the archive.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetKindRegistry.h"
#include "engine/assets/BundleArchive.h"
#include "engine/assets/TextAsset.h"

namespace {

using engine::AssetKindRegistry;
using engine::BundleArchivePayload;

// A kind of a later layer: it keeps the reference lookup to use after the load, as templates do.
class Holder : public engine::Object {
public:
    std::string text;
    std::function<std::shared_ptr<engine::Object>(const std::string&, const std::string&)> lookup;
};

class AssetKindRegistryTest : public assets_test::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // The type and the kind name are tied together here, which is what lets KindOf and KindFor
        // answer "TestHolder" later.
        AssetKindRegistry::Register<Holder>("TestHolder", [](const std::string& name, std::string_view bytes,
                                                            const engine::AssetLoadContext& context) {
            // The payload's own bytes choose the failure, so one registered kind covers both the
            // good and the throwing loader.
            if (bytes == "throw") throw std::runtime_error("bad holder");
            auto h = std::make_shared<Holder>();
            h->name = name;
            h->text = std::string(bytes);
            h->lookup = context.resolve;
            return h;
        });
    }
};

TEST_F(AssetKindRegistryTest, LaterLayersRegisterKindsThatBundlesServe) {
    auto first = engine::AssetBundle::LoadFromMemory(engine::BundleArchive::Write(
        "p/first", {},
        {BundleArchivePayload{"p/holder.hold", "TestHolder", "held", nullptr},
         BundleArchivePayload{"p/broken.hold", "TestHolder", "throw", nullptr},
         BundleArchivePayload{"p/note.txt", "TextAsset", "first note", nullptr}}));
    auto second = engine::AssetBundle::LoadFromMemory(engine::BundleArchive::Write(
        "p/second", {}, {BundleArchivePayload{"p/other.txt", "TextAsset", "second note", nullptr}}));
    ASSERT_TRUE(first && second);

    // The short name is enough: "holder" finds "p/holder.hold" without its folder and extension.
    auto holder = first->LoadAsset<Holder>("holder");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->text, "held");
    EXPECT_EQ(AssetKindRegistry::KindOf(*holder), "TestHolder");
    EXPECT_EQ(AssetKindRegistry::KindFor<Holder>(), "TestHolder");

    // References resolve in the holder's bundle first, then in the other loaded bundles.
    EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(holder->lookup("p/note.txt", "TextAsset"))->text(), "first note");
    EXPECT_TRUE(holder->lookup("p/other.txt", "TextAsset"));

    // A kept lookup outlives its bundle safely.
    first->Unload(false);
    // The holder survives Unload(false), and so does the function it keeps. The same call that
    // gave "first note" now gives null, while the second bundle, still loaded, goes on answering.
    EXPECT_FALSE(holder->lookup("p/note.txt", "TextAsset"));
    EXPECT_TRUE(holder->lookup("p/other.txt", "TextAsset"));

    test_support::LogCapture log;
    // Neither a payload whose loader throws nor one of an unknown kind stops the bundle from
    // opening. Each fails when it is asked for.
    auto third = engine::AssetBundle::LoadFromMemory(engine::BundleArchive::Write(
        "p/third", {}, {BundleArchivePayload{"p/broken.hold", "TestHolder", "throw", nullptr},
                        BundleArchivePayload{"p/mystery.bin", "NoSuchKind", "?", nullptr}}));
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->LoadAsset("broken")); // a loader that throws gives none and an error line
    EXPECT_TRUE(log.HasError("bad holder"));
    EXPECT_FALSE(third->LoadAsset("mystery"));
    EXPECT_TRUE(log.HasError("No loader for asset kind NoSuchKind"));
}

} // namespace

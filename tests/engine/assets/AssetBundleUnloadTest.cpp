// A bundle unloaded with its loaded objects kept: templates loaded from it before still instantiate with
// the assets they name.
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/BundleArchive.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Template.h"

namespace {

using engine::AssetBundle;

// A component with three asset references of different kinds. VisitFields gives each member to the
// visitor under a key, and those keys must match the "fields" names in the JSON of PanelBundle, or
// a reference stays empty.
struct KeptBadge : engine::Component {
    std::shared_ptr<engine::Sprite> icon;
    std::shared_ptr<engine::TextAsset> words;
    std::shared_ptr<engine::Template> inner;
    template <class V>
    void VisitFields(V& v) {
        v("icon", icon);
        v("words", words);
        v("inner", inner);
    }
};

engine::BundleArchivePayload P(const std::string& path, const std::string& kind, std::string bytes) {
    return engine::BundleArchivePayload{path, kind, std::move(bytes), nullptr};
}

// The archive has two levels: panel.prefab names a sprite, a text and inner.prefab, and
// inner.prefab names the same text again. The icon asks for the kind Sprite although the payload
// is stored as Texture2D, so the sprite has to be made from the picture.
std::string PanelBundle() {
    const std::string badge = R"({"type": "KeptBadge", "fields": {"icon": {"asset": "assets/ui/badge.png", "kind": "Sprite"},
        "words": {"asset": "assets/ui/words.txt"}, "inner": {"asset": "assets/ui/inner.prefab", "kind": "GameObject"}}})";
    const std::string innerBadge = R"({"type": "KeptBadge", "fields": {"words": {"asset": "assets/ui/words.txt"}}})";
    return engine::BundleArchive::Write(
        "ui/panel", {},
        {P("assets/ui/badge.png", "Texture2D", assets_test::PngBytes(4, 4)), P("assets/ui/words.txt", "TextAsset", "hi"),
         P("assets/ui/panel.prefab", "GameObject", R"({"name": "Panel", "components": [)" + badge + "]}"),
         P("assets/ui/inner.prefab", "GameObject", R"({"name": "Inner", "components": [)" + innerBadge + "]}")});
}

class AssetBundleUnloadTest : public assets_test::AssetTest {
protected:
    // The name registered here is the "type" that both prefabs carry, so it has to be known before
    // a template is instantiated.
    void SetUp() override {
        AssetTest::SetUp();
        engine::ComponentRegistry::Register<KeptBadge>("KeptBadge");
        engine::InstallAssetSystem(runtime);
    }
};

TEST_F(AssetBundleUnloadTest, TemplatesLoadedBeforeAnUnloadKeepingObjectsStillFindTheirAssets) {
    // Both rounds load an archive of the same name. The second load works because the first round
    // has unloaded its bundle by then.
    for (bool unloadAll : {false, true}) {
        SCOPED_TRACE(unloadAll ? "Unload(true)" : "Unload(false)");
        auto bundle = AssetBundle::LoadFromMemory(PanelBundle());
        ASSERT_TRUE(bundle);
        auto panel = bundle->LoadAsset<engine::Template>("assets/ui/panel.prefab");
        ASSERT_TRUE(panel);
        bundle->Unload(unloadAll);
        if (unloadAll) {
            // Unload(true) destroys the template, but the shared pointer still holds its memory,
            // so the life flag can be read. There is nothing left to instantiate.
            EXPECT_FALSE(panel->Life()->alive);
            continue;
        }
        // The bundle is already unloaded here, so the references must have been found while the
        // template was loaded and not now.
        engine::SceneObject* copy = engine::Instantiate(*panel);
        ASSERT_TRUE(copy);
        auto* badge = copy->GetComponent<KeptBadge>();
        ASSERT_TRUE(badge);
        ASSERT_TRUE(badge->icon);
        // The width is that of the 4x4 picture packed by PanelBundle.
        EXPECT_EQ(badge->icon->rect.width, 4);
        ASSERT_TRUE(badge->words);
        EXPECT_EQ(badge->words->text(), "hi");
        // A template named by the template was loaded too, and keeps its own references.
        ASSERT_TRUE(badge->inner);
        engine::SceneObject* inner = engine::Instantiate(*badge->inner);
        ASSERT_TRUE(inner && inner->GetComponent<KeptBadge>());
        ASSERT_TRUE(inner->GetComponent<KeptBadge>()->words);
        EXPECT_EQ(inner->GetComponent<KeptBadge>()->words->text(), "hi");
    }
}

} // namespace

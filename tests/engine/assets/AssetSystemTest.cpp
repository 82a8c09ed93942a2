/*
 * Writes a picture and a prefab into a temp folder, makes that folder the resource root, and
 * checks that a template loaded from it instantiates with its sprite in place. The component type
 * and the asset system are both set up before the template is loaded.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Template.h"

using namespace engine;

namespace {

struct Badge : Component {
    std::shared_ptr<Sprite> icon;
    template <class V>
    void VisitFields(V& v) {
        v("icon", icon);
    }
};

using AssetSystemTest = assets_test::AssetTest;

TEST_F(AssetSystemTest, TemplatesInTheBuiltInResourcesInstantiateWithTheirAssets) {
    auto dir = TempDir("asset-system");
    assets_test::WriteFile(dir / "UI" / "badge.png", assets_test::PngBytes(4, 4));
    // The prefab names its icon as a resource, "UI/badge" without the extension, where a template
    // in a bundle uses the full path. The blank in the file name is also part of the name given to
    // Load.
    assets_test::WriteFile(dir / "UI" / "Badge Panel.prefab",
              R"({"name": "Badge Panel", "components": [{"type": "Badge", "fields": {"icon": {"asset": "UI/badge", "kind": "Sprite"}}}]})");
    ComponentRegistry::Register<Badge>("Badge");
    Runtime rt;
    InstallAssetSystem(rt);
    Resources::SetRoot(dir);

    auto t = Resources::Load<Template>("UI/Badge Panel");
    ASSERT_TRUE(t);
    SceneObject* panel = Instantiate(*t);
    ASSERT_TRUE(panel);
    Badge* badge = panel->GetComponent<Badge>();
    ASSERT_TRUE(badge);
    ASSERT_TRUE(badge->icon);
    EXPECT_EQ(badge->icon->rect.width, 4);
}

} // namespace

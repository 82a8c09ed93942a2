// The package layer in the core's hooks: the sound player's clips come from the packages.
#include "core/bridge/ZNSound2D.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "packages/PackageHooks.h"
#include "tests/packages/loading/LoadingFixture.h"

namespace {

using loading_test::LoadingFixture;

class PackageHooksTest : public LoadingFixture {};

TEST_F(PackageHooksTest, TheSoundPlayerPlaysAClipFromAPackage) {
    Launch();
    engine::SceneObject::Create("Player")->AddComponent<ZNSound2D>();
    ZNSound2D::audioClipPathPrefix() = "Assets/MainApp/Audio/";
    // Without the hooks only the built-in resources answer.
    EXPECT_EQ(ZNSound2D::PlayEffect("click.wav", false, 1.0f, 0.0f), -1);
    InstallPackageHooks();
    int id = ZNSound2D::PlayEffect("click.wav", false, 1.0f, 0.0f);
    ASSERT_NE(id, -1);
    auto record = ZNSound2D::FindEffect(id);
    ASSERT_TRUE(record && record->Source.Get() && record->Source.Get()->clip());
    EXPECT_NEAR(record->Source.Get()->clip()->length(), 0.1f, 1e-4);
    // The hook asks for the kind the core asks for.
    EXPECT_FALSE(ContentLoaderHooks::Load<engine::AudioClip>("Assets/MainApp/UI/shared.txt"));
    EXPECT_TRUE(ContentLoaderHooks::Load("Assets/MainApp/UI/shared.txt", "TextAsset"));
}

} // namespace

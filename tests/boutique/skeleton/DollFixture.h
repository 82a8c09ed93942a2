#pragma once
// The doll: a skeleton file and atlas text of the skeleton runtime's format, with three slots ("top" a 20 px
// region, "skirt" a 16 px region, "hat" a mesh), three skins (default, "red", "blue") and three pages whose
// pictures are painted here, one colour per region on white ("sleeve" is stored rotated). Shown at (20, 15)
// on a 40 x 30 screen, one pixel per unit: the top covers x 7..17, y 10..20; the skirt x 22..30, y 11..19;
// the hat x 16..24, y 23..29.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/setup/EngineSetup.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAssetKinds.h"
#include "packages/PackageBindings.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

namespace doll_test {

using namespace engine;
using namespace engine::skeleton;
using render_test::BLACK;
using render_test::BLUE;
using render_test::GREEN;
using render_test::RED;
using render_test::WHITE;
constexpr Color32 YELLOW{255, 255, 0, 255};
constexpr Color32 MAGENTA{255, 0, 255, 255};
constexpr Color32 CYAN{0, 255, 255, 255};
constexpr Color32 GREY{128, 128, 128, 255};

struct PixelBlock {
    int x, y, w, h; // from the top-left corner, as the atlas counts
    Color32 colour;
};

// A point-sampled picture of width x height, white but for the blocks.
inline std::shared_ptr<Texture2D> Painted(int width, int height, const std::vector<PixelBlock>& blocks) {
    auto t = std::make_shared<Texture2D>(width, height);
    std::vector<Color32> px(static_cast<std::size_t>(width) * height, WHITE);
    for (const auto& b : blocks)
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) px[static_cast<std::size_t>(height - 1 - y) * width + x] = b.colour;
    t->SetPixels32(px);
    t->filterMode = FilterMode::Point;
    t->Apply();
    return t;
}

// The pixel of a render texture or picture counted from the top-left corner.
inline Color32 PageAt(const RenderTexture& rt, int x, int y) {
    return Color32(rt.GetPixel(x, rt.height() - 1 - y));
}

class DollTest : public ::testing::Test {
protected:
    DollTest() : rt(render_test::SmallScreen(40, 30)) { Log::SetConsoleEcho(false); }

    void SetUp() override {
        EngineSetupOptions setup;
        setup.openPreferences = false;
        InstallEngine(rt, setup);
        RegisterPackageTypes();
        SkeletonAssetKinds::Register();
        for (const char* name : {"doll.skeleton.json", "doll.atlas.txt"})
            std::filesystem::copy_file(test_support::FixturePath("boutique", name), folder / name);
        const auto write = [&](const std::string& name, const std::shared_ptr<Texture2D>& t) {
            test_support::WriteFile(folder / name, t->EncodeToPNG());
        };
        write("doll-a.png", Painted(64, 32, {{0, 0, 20, 20, RED}, {20, 0, 16, 16, GREEN}}));
        write("doll-b.png", Painted(32, 32, {{0, 0, 16, 16, BLUE}, {16, 0, 16, 8, YELLOW}}));
        write("doll-c.png", Painted(64, 32, {{0, 0, 20, 20, MAGENTA}, {20, 0, 16, 16, CYAN}}));
        Resources::SetRoot(folder.Path());
        render_test::PixelCamera(40, 30);
        doll = MakeDoll("Doll");
        ASSERT_TRUE(doll && doll->valid());
    }

    // Another character from the same data (the asset is cached by the resources).
    SkeletonAnimation* MakeDoll(const std::string& name) {
        auto* o = SceneObject::Create(name);
        o->transform()->SetPosition(Vector3(20, 15, 0));
        auto* a = o->AddComponent<SkeletonAnimation>();
        a->skeletonDataAsset = Resources::Load<SkeletonDataAsset>("doll.skeleton.json");
        a->Initialize(true);
        return a;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }
    Color32 Screen(int x, int y) {
        Compositor::RenderScreen();
        return render_test::ScreenPixel(x, y);
    }

    Runtime rt;
    test_support::TempFolder folder{"doll"};
    test_support::LogCapture log;
    SkeletonAnimation* doll = nullptr;
};

} // namespace doll_test

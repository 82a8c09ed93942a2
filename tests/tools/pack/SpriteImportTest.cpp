// Sprite import settings the package builder turns into trimmed margins and a tight mesh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "tools/pack/lib/PackageBuilder.h"
#include "tools/pack/lib/SpriteImport.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using pack::SpriteImport;

// 8 x 6, transparent but for an "L" (bottom row 0): columns 2-3 of rows 1-4 and columns 4-5 of rows 1-2.
std::string LShape() {
    engine::Texture2D t(8, 6);
    // 48 is 8 x 6, one fully transparent entry per pixel; the alpha of 0 is what sets the
    // surroundings apart from the red set below.
    t.SetPixels32(std::vector<engine::Color32>(48, engine::Color32(0, 0, 0, 0)));
    for (int y = 1; y <= 4; ++y)
        for (int x = 2; x <= 3; ++x) t.SetPixel(x, y, engine::Color::red);
    for (int y = 1; y <= 2; ++y)
        for (int x = 4; x <= 5; ++x) t.SetPixel(x, y, engine::Color::red);
    return t.EncodeToPNG();
}

// One meta object goes through Apply, which writes the rect, margins and mesh into it, and then
// through Sprite::FromTexture, so the numbers are checked both as written and as the engine reads
// them.
TEST(SpriteImportTest, TrimsToTheVisiblePixelsAndCoversThemWithRectangles) {
    json meta = json::parse(R"({"trimTransparent": true, "generateMesh": true, "meshCellSize": 2, "pixelsPerUnit": 1})");
    std::string error;
    ASSERT_TRUE(SpriteImport::Apply(LShape(), meta, &error)) << error;
    // Red spans columns 2 to 5 and rows 1 to 4, so the smallest enclosing rect starts at (2, 1)
    // and is 6 - 2 = 4 wide and 5 - 1 = 4 high.
    EXPECT_EQ(meta["rect"], json::parse(R"({"x": 2, "y": 1, "width": 4, "height": 4})"));
    // The strips cut away on the four sides: right is 8 - (2 + 4) = 2 and top is 6 - (1 + 4) = 1.
    EXPECT_EQ(meta["margins"], json::parse(R"({"left": 2, "bottom": 1, "right": 2, "top": 1})"));
    // The bottom two rows in one rectangle, the upper pillar in another; in pixels of the whole picture.
    EXPECT_EQ(meta["mesh"]["vertices"],
              json::parse("[[2, 1], [2, 3], [6, 3], [6, 1], [2, 3], [2, 5], [4, 5], [4, 3]]"));
    // Two triangles share the four corners of a rectangle; the second rectangle repeats the
    // pattern with 4 added, since its vertices start at index 4.
    EXPECT_EQ(meta["mesh"]["triangles"], json::parse("[0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4]"));

    // The engine reads it back as the trimmed sprite of the whole 8 x 6 picture with that mesh.
    auto sprite = engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(8, 6), meta);
    // The texture passed in was never painted, so the mesh has to come from the meta and not from
    // pixels.
    ASSERT_TRUE(sprite && sprite->hasOwnMesh());
    EXPECT_EQ(sprite->pixelSize(), engine::Vector2(8, 6));
    EXPECT_EQ(sprite->bounds().size(), engine::Vector3(4, 4, 0));
    // The trimmed rect has its centre at (2 + 2, 1 + 2) = (4, 3), which is also the centre of the
    // 8 x 6 picture, hence no offset.
    EXPECT_EQ(sprite->bounds().center, engine::Vector3(0, 0, 0));

    // Cells of one pixel follow the outline just as closely here; the default cell of 4 takes the whole rect.
    json fine = json::parse(R"({"trimTransparent": true, "generateMesh": true, "meshCellSize": 1})");
    ASSERT_TRUE(SpriteImport::Apply(LShape(), fine, &error)) << error;
    // Cells of 2 counted from (2, 1) already fall on the edges of the "L", so halving them gains
    // nothing.
    EXPECT_EQ(fine["mesh"], meta["mesh"]);
    json coarse = json::parse(R"({"trimTransparent": true, "generateMesh": true})");
    ASSERT_TRUE(SpriteImport::Apply(LShape(), coarse, &error)) << error;
    // One cell of 4 fills the 4 x 4 rect, so a single quad results that also covers the
    // transparent corner at columns 4-5 of rows 3-4.
    EXPECT_EQ(coarse["mesh"]["vertices"], json::parse("[[2, 1], [2, 5], [6, 5], [6, 1]]"));
}

TEST(SpriteImportTest, WithoutTheSwitchesNothingChangesAndAHandMadeMeshIsChecked) {
    json plain = json::parse(R"({"rect": {"x": 0, "y": 0, "width": 4, "height": 4}})");
    EXPECT_FALSE(SpriteImport::NeedsPicture(plain));
    json off = json::parse(R"({"trimTransparent": false, "generateMesh": false})");
    json before = off;
    std::string error;
    ASSERT_TRUE(SpriteImport::Apply(LShape(), off, &error)) << error;
    EXPECT_EQ(off, before);

    // The error text is matched as a part of the message, so wording around it may change freely.
    struct Case {
        const char* what;
        const char* meta;
        const char* error;
    };
    // The numbers just break their rule: the rect ends at 4 + 8 = 12 in a picture 8 wide, index 5
    // is asked of three vertices, and a vertex at x = 9 lies past the right edge.
    const Case cases[] = {
        {"switch not a bool", R"({"trimTransparent": "yes"})", "\"trimTransparent\" must be true or false"},
        {"cell of 0", R"({"generateMesh": true, "meshCellSize": 0})", "\"meshCellSize\" must be a whole number"},
        {"cell too big", R"({"generateMesh": true, "meshCellSize": 1000})", "\"meshCellSize\" must be a whole number"},
        {"rect outside", R"({"generateMesh": true, "rect": {"x": 4, "y": 0, "width": 8, "height": 4}})",
         "its rect lies outside the picture"},
        {"hand mesh index out of range", R"({"mesh": {"vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, 5]}})",
         "names a vertex it does not have"},
        {"hand mesh off the picture", R"({"mesh": {"vertices": [[0, 0], [9, 0], [0, 1]], "triangles": [0, 1, 2]}})",
         "outside the sprite's rect"},
    };
    for (const Case& c : cases) {
        json meta = json::parse(c.meta);
        // Kept to show that a refused import leaves the caller's settings as they were, with no
        // half-written rect or mesh.
        json kept = meta;
        // Without this, a message left by the previous case could satisfy the search below.
        error.clear();
        EXPECT_FALSE(SpriteImport::Apply(LShape(), meta, &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(meta, kept) << c.what;
    }
    json meta = json::parse(R"({"generateMesh": true})");
    EXPECT_FALSE(SpriteImport::Apply("not a picture", meta, &error));
    EXPECT_NE(error.find("does not decode"), std::string::npos) << error;

    // A picture with nothing visible keeps its rect and draws its quad.
    engine::Texture2D clear(4, 4);
    clear.SetPixels32(std::vector<engine::Color32>(16, engine::Color32(0, 0, 0, 0)));
    json empty = json::parse(R"({"trimTransparent": true, "generateMesh": true})");
    ASSERT_TRUE(SpriteImport::Apply(clear.EncodeToPNG(), empty, &error)) << error;
    // With no visible pixel there is no box to trim to, so success here means that none of the
    // three keys is written.
    EXPECT_FALSE(empty.contains("rect") || empty.contains("margins") || empty.contains("mesh"));
}

// Runs the same settings through a whole build: picture and side file on disk, bundle written,
// bundle loaded, sprite compared; then a second build with a broken mesh must fail.
TEST(SpriteImportTest, TheBuilderStoresTheTrimmedSpriteAndRefusesABadMesh) {
    engine::Log::SetConsoleEcho(false);
    engine::Runtime run;
    std::random_device rd;
    // A random suffix keeps runs on the same machine out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("sprite-import-" + std::to_string(rd()));
    // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends. The stream
    // is a temporary, so the file is closed before the next statement reads it.
    auto write = [&](const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    };
    write(root / "src/ui/corner.png", LShape());
    write(root / "src/ui/corner.png.meta.json", R"({"trimTransparent": true, "generateMesh": true, "meshCellSize": 2})");
    auto description = pack::PackageDescription::Parse(R"({"package": "game", "bundles": [{"name": "game/ui", "sources": ["ui"]}]})");
    ASSERT_TRUE(description);
    auto built = pack::PackageBuilder::Build(*description, root / "src", root / "out");
    ASSERT_TRUE(built.ok) << built.error;
    auto bundle = engine::AssetBundle::LoadFromFile(root / "out/game/ui");
    ASSERT_TRUE(bundle);
    // Assets are asked for by their path below the source root without the extension.
    auto sprite = bundle->LoadAsset<engine::Sprite>("ui/corner");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect, engine::Rect(2, 1, 4, 4));
    EXPECT_EQ(sprite->margins, engine::Vector4(2, 1, 2, 1));
    EXPECT_TRUE(sprite->hasOwnMesh());
    // Two rectangles of two triangles with three indices each give 2 * 2 * 3 = 12.
    EXPECT_EQ(sprite->triangles().size(), 12u);
    bundle->Unload(true);

    // Only the side file is replaced; the picture stays valid, so the refusal must come from index
    // 2, which two vertices (0 and 1) do not have.
    write(root / "src/ui/corner.png.meta.json", R"({"mesh": {"vertices": [[0, 0], [1, 0]], "triangles": [0, 1, 2]}})");
    // A fresh output folder, because the bundle of the first build would otherwise make the check
    // for a missing file meaningless.
    auto refused = pack::PackageBuilder::Build(*description, root / "src", root / "out2");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("import settings of \"ui/corner.png\""), std::string::npos) << refused.error;
    EXPECT_FALSE(fs::exists(root / "out2/game/ui"));
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    fs::remove_all(root, ec);
}

} // namespace

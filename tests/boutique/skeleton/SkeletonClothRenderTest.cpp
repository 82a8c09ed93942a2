// Repainting a skeleton's atlas pages: the copies made one page per frame, covers of plain and rotated
// regions read back from the render textures, what a cover leaves alone, and the failure cases.
#include "boutique/skeleton/SkeletonClothRender.h"
#include "engine/skeleton/SkeletonShaders.h"
#include "tests/boutique/skeleton/DollFixture.h"

namespace {

using namespace doll_test;

// Repaints regions of the doll's atlas pages and reads the pixels back, both from the page copies
// and from the screen. The component copies each page into a render texture, one per frame, and
// shows the copies through private materials that override the shared ones. Covers paint into
// these copies, so they have to wait until isAwake is set. Materials and render textures run in
// parallel with the atlas pages, and a region's page index leads to both.
class SkeletonClothRenderTest : public DollTest {
protected:
    SkeletonClothRender* AddCloth() { return doll->gameObject()->AddComponent<SkeletonClothRender>(); }
    // The first page is copied on waking, two frames bring the other two, and the third frame sets
    // isAwake. A doll with more pages needs more frames.
    SkeletonClothRender* ReadyCloth() {
        auto* c = AddCloth();
        Frames(3);
        EXPECT_TRUE(c->isAwake);
        return c;
    }
    // The entry has to be non-null. A page without a picture has an empty one, so the test for
    // that case reads the list directly.
    const RenderTexture& Page(SkeletonClothRender* c, int i) { return *c->m_RenderTextures.at(static_cast<std::size_t>(i)); }
};

TEST_F(SkeletonClothRenderTest, ThreePagesAreCopiedOverThreeFramesIntoPrivateMaterials) {
    auto* cloth = AddCloth();
    // The materials are all made at once; only the copying of the pictures is spread over frames.
    EXPECT_EQ(cloth->m_Materials.size(), 3u);
    EXPECT_EQ(cloth->m_RenderTextures.size(), 1u) << "the first page when it awakes";
    EXPECT_FALSE(cloth->isAwake);
    for (std::size_t frame = 2; frame <= 3; ++frame) {
        Frames(1);
        EXPECT_EQ(cloth->m_RenderTextures.size(), frame);
        // Still false with the third page copied: readiness follows one frame later.
        EXPECT_FALSE(cloth->isAwake);
    }
    Frames(1);
    EXPECT_TRUE(cloth->isAwake);
    const auto sources = doll->skeletonDataAsset->atlasAssets.front()->materials();
    for (std::size_t i = 0; i < 3; ++i) {
        // The override is set on this one character and keyed by the source material, so the
        // shared atlas materials stay as they are.
        EXPECT_EQ(doll->customMaterialOverride[sources[i]], cloth->m_Materials[i]);
        EXPECT_EQ(cloth->m_Materials[i]->name, sources[i]->name);
        EXPECT_EQ(cloth->m_Materials[i]->mainTexture(), cloth->m_RenderTextures[i]);
        EXPECT_EQ(cloth->m_Textures[i], sources[i]->mainTexture());
        EXPECT_EQ(cloth->m_RenderTextures[i]->depth, 0);
    }
    EXPECT_EQ(PageAt(Page(cloth, 0), 5, 5), RED);
    EXPECT_EQ(PageAt(Page(cloth, 0), 30, 10), GREEN);
    EXPECT_EQ(PageAt(Page(cloth, 0), 50, 20), WHITE);
    EXPECT_EQ(PageAt(Page(cloth, 2), 10, 10), MAGENTA);
    EXPECT_EQ(Screen(12, 15), RED) << "the character looks as before";
    EXPECT_EQ(Screen(20, 26), BLUE);
}

TEST_F(SkeletonClothRenderTest, CoversReplaceTheRegionOnlyAndTheLastOneWins) {
    auto* cloth = ReadyCloth();
    // The second cover has to replace the first completely, since both paint the same rectangle.
    cloth->Cover("skirt", render_test::Solid(4, 4, GREY));
    cloth->Cover("skirt", render_test::Solid(4, 4, MAGENTA));
    const RenderTexture& page = Page(cloth, 0);
    // The skirt covers x 20..35 and y 0..15 on the page, so these are its first pixel, its last
    // pixel and one in the middle. The checks that follow sit one pixel outside its edges.
    for (auto [x, y] : {std::pair{20, 0}, {35, 15}, {28, 8}}) EXPECT_EQ(PageAt(page, x, y), MAGENTA) << x << "," << y;
    EXPECT_EQ(PageAt(page, 36, 8), WHITE) << "right of the region";
    EXPECT_EQ(PageAt(page, 28, 16), WHITE) << "below it";
    EXPECT_EQ(PageAt(page, 19, 8), RED) << "the neighbouring region";
    EXPECT_EQ(Screen(26, 15), MAGENTA) << "the garment in the skirt's place";
    EXPECT_EQ(Screen(12, 15), RED);
    EXPECT_EQ(Screen(20, 26), BLUE);
    EXPECT_EQ(Screen(4, 15), BLACK);

    cloth->Cover("hat", nullptr);
    EXPECT_EQ(PageAt(Page(cloth, 1), 8, 8), BLACK) << "no picture paints black";
    EXPECT_EQ(PageAt(Page(cloth, 1), 20, 4), YELLOW);
}

TEST_F(SkeletonClothRenderTest, TheDrawingStepReplacesPixelsAndPremultipliesOnRequest) {
    SkeletonShaders::Register();
    RenderTexture target(4, 4, 0);
    const auto half = render_test::Solid(1, 1, Color32{200, 100, 0, 128});
    struct Case {
        int applyPMA;
        Color32 expected;
    };
    // Premultiplying scales the colours by 128/255, so 200 and 100 become about 100 and 50 while
    // alpha stays 128.
    for (const Case& c : {Case{0, {200, 100, 0, 128}}, Case{1, {100, 50, 0, 128}}}) {
        // Paints the whole target white before each case, so the result of the case before is
        // gone. It also exposes blending, which would mix the red of 200 with white to about 227.
        SkeletonClothRender::RenderToRenderTexture(&target, render_test::Solid(1, 1, WHITE), Vector4(0, 1, 1, 0), false, 0);
        // The rectangle is left, top, right, bottom with v counted upwards, so this is the upper
        // left quarter: pixels 0 and 1 in each direction.
        SkeletonClothRender::RenderToRenderTexture(&target, half, Vector4(0, 1, 0.5f, 0.5f), false, c.applyPMA);
        EXPECT_TRUE(render_test::Near(PageAt(target, 0, 0), c.expected)) << "written, not blended: " << c.applyPMA;
        EXPECT_EQ(PageAt(target, 2, 0), WHITE);
        EXPECT_EQ(PageAt(target, 0, 2), WHITE);
    }
    EXPECT_EQ(RenderTexture::active(), nullptr) << "the previous target is active again";
}

TEST_F(SkeletonClothRenderTest, ARotatedRegionTakesThePictureTurned) {
    auto* cloth = ReadyCloth();
    const auto sleeve = cloth->GetAtlasRegion("sleeve");
    ASSERT_TRUE(sleeve && sleeve->rotate);
    // The sleeve is on the second page, beside the hat.
    EXPECT_EQ(cloth->GetRenderTextureIndex("sleeve"), 1);
    cloth->Cover("sleeve", render_test::FourColours());
    const RenderTexture& page = Page(cloth, 1);
    // On the page the sleeve spans x 16..32, y 0..8: texture (0, 1) lands at (u, v'), its bottom-left.
    struct Corner {
        int x, y;
        Color32 colour;
    };
    // One sample near each corner of the region, kept off the edges. Blue, white, green and red
    // must appear in this order going round from the bottom left; an unturned or mirrored picture
    // would put them elsewhere.
    for (const Corner& c : {Corner{17, 6, BLUE}, {17, 1, WHITE}, {30, 1, GREEN}, {30, 6, RED}})
        EXPECT_EQ(PageAt(page, c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(PageAt(page, 20, 9), WHITE);
    EXPECT_EQ(PageAt(page, 8, 8), BLUE) << "the hat is left alone";
}

TEST_F(SkeletonClothRenderTest, APageWithoutPictureKeepsTheOthersPaired) {
    // An atlas listed first whose page has no picture: its copy holds an empty render texture entry.
    auto bare = std::make_shared<Atlas>();
    auto page = std::make_shared<AtlasPage>();
    page->name = "bare.png";
    page->width = page->height = 16;
    // The material gets no main texture, which is what makes this page one without a picture.
    page->material = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    page->material->name = "bare.png";
    bare->pages.push_back(page);
    auto ghost = std::make_shared<AtlasRegion>();
    ghost->page = page;
    ghost->name = "ghost";
    ghost->width = ghost->height = 16;
    ghost->ComputeUVs();
    bare->regions.push_back(ghost);
    auto& atlases = doll->skeletonDataAsset->atlasAssets;
    // Inserted before the component is added, because the component gathers the pages when it
    // wakes. The doll's own pages move up by one: the top's page from 0 to 1, the hat's from 1 to
    // 2.
    atlases.insert(atlases.begin(), std::make_shared<AtlasAsset>(bare));

    auto* cloth = AddCloth();
    Frames(4);
    ASSERT_TRUE(cloth->isAwake);
    ASSERT_EQ(cloth->m_RenderTextures.size(), 4u);
    // The empty entry keeps the positions in step with the pages. The list of source pictures has
    // no such gap, so its positions do not match page indices here.
    EXPECT_EQ(cloth->m_RenderTextures[0], nullptr);
    EXPECT_EQ(cloth->m_Textures.size(), 3u);
    EXPECT_EQ(cloth->GetRenderTextureIndex("ghost"), 0);
    cloth->Cover("ghost", render_test::Solid(2, 2, GREY)); // paints nothing, and nowhere else
    cloth->Cover("top", render_test::Solid(2, 2, GREY));
    EXPECT_EQ(PageAt(*cloth->m_RenderTextures[1], 5, 5), GREY) << "the cover lands in the top's own page";
    EXPECT_EQ(PageAt(*cloth->m_RenderTextures[2], 5, 5), BLUE);
    EXPECT_EQ(cloth->GetRenderTextureIndex("nothing"), -1);
    EXPECT_EQ(cloth->GetAtlasRegion("nothing"), nullptr);
    // The list was changed in place on the shared data asset, so the extra atlas is taken out
    // again.
    atlases.erase(atlases.begin());
}

TEST_F(SkeletonClothRenderTest, TheWaitingFormCoversOnceReadyAndTheImmediateFormWarnsBefore) {
    auto* cloth = AddCloth();
    cloth->ChangeTexture("top", render_test::Solid(2, 2, GREY));
    EXPECT_TRUE(log.Has(LogType::Warning, "not copied yet"));
    // This form takes the request before the pages are ready and paints once they are. The
    // two-argument form above drops its request with a warning.
    cloth->ChangeTexture(nullptr, nullptr, "skirt", render_test::Solid(2, 2, GREY));
    cloth->ChangeTexture(nullptr, nullptr, "cape", render_test::Solid(2, 2, GREY)); // no such slot: nothing
    Frames(4);
    ASSERT_TRUE(cloth->isAwake);
    EXPECT_EQ(PageAt(Page(cloth, 0), 5, 5), RED) << "the early immediate cover painted nothing";
    EXPECT_EQ(PageAt(Page(cloth, 0), 28, 8), GREY) << "the waiting cover ran";
    cloth->ChangeTexture("hat", render_test::Solid(2, 2, GREY));
    EXPECT_EQ(PageAt(Page(cloth, 1), 8, 8), GREY);
    EXPECT_EQ(Screen(20, 26), GREY);
}

TEST_F(SkeletonClothRenderTest, AMissingClothShaderIsAnErrorAndPaintsNothing) {
    // The pages are copied while the shader is still registered, so that only the cover meets its
    // absence.
    auto* cloth = ReadyCloth();
    Shader::Unregister(SkeletonShaders::CLOTH_RENDER);
    cloth->Cover("top", render_test::Solid(2, 2, GREY));
    EXPECT_TRUE(log.HasError("SkeletonClothRender.shader"));
    EXPECT_EQ(PageAt(Page(cloth, 0), 5, 5), RED);
}

TEST_F(SkeletonClothRenderTest, UnloadingDropsTheHoldsOnTheSourcePages) {
    auto* cloth = ReadyCloth();
    // Holding the old texture keeps it alive, so the reloaded one cannot get the same address and
    // the comparison below is reliable.
    const auto first = cloth->m_Textures.front();
    ASSERT_EQ(Resources::Load<Texture2D>("doll-a.png"), first) << "the page comes from the resource cache";
    cloth->UnloadAssetWithCloth();
    EXPECT_TRUE(cloth->m_Textures.empty());
    EXPECT_NE(Resources::Load<Texture2D>("doll-a.png"), first) << "the cache let go: it reads the file again";
    // Counted from the bottom here: row 25 of 32 is row 6 from the top, inside the red block.
    EXPECT_EQ(std::static_pointer_cast<Texture2D>(first)->GetPixel32(5, 25), RED) << "another holder keeps its pixels";
    cloth->Cover("top", render_test::Solid(2, 2, GREY));
    EXPECT_EQ(PageAt(Page(cloth, 0), 5, 5), GREY) << "the render textures are the pages now";
}

} // namespace

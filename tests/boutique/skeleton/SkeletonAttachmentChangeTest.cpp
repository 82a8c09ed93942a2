// Swapping the pictures of single skeleton slots, both generations: what the slots show on screen, the
// materials kept per slot, sizes of the new attachments, blending, skin changes and what stays shared.
#include "boutique/skeleton/SkeletonAttachmentChange.h"
#include "boutique/skeleton/SkeletonAttachmentChange2.h"
#include "engine/assets/TextAsset.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonShaders.h"
#include "packages/dynamic/DynamicAssetData.h"
#include "packages/loading/LoadPatterns.h"
#include "packages/loading/ResourcesManager.h"
#include "tests/boutique/skeleton/DollFixture.h"

namespace {

using namespace doll_test;

// Swaps garments onto single slots of the doll and checks the result three ways: the attachment in
// the slot, the material kept for it and the pixel on the rendered screen. The first component
// puts new attachments straight into the slots, while the second writes clones into a custom skin
// that replaces the shared one. Both need a frame after being added before their placeholder
// texture is there. The skeleton data is cached and shared between characters, so many checks make
// sure that a swap leaves it unwritten.
class SkeletonSwapTest : public DollTest {
protected:
    // The base set-up comes first, because it installs the engine and sets the resource root
    // before these textures are registered. The placeholder's path is the one the components load.
    // Grey occurs on none of the doll's pages, so a grey pixel can only come from the garment.
    void SetUp() override {
        DollTest::SetUp();
        placeholder = render_test::Solid(2, 2, YELLOW);
        placeholder->name = "none";
        Resources::Register("UI/Cloth/none", placeholder);
        garment = render_test::Solid(40, 30, GREY);
        garment->name = "garment";
    }
    Skeleton& Sk() { return *doll->skeleton(); }
    std::shared_ptr<Attachment> Shown(const std::string& slot) { return Sk().FindSlot(slot)->attachment(); }
    // The original attachment from the data's default skin, found by slot index and name. This
    // works because the doll's attachments are named like their slots, and it lets tests compare
    // by identity.
    std::shared_ptr<Attachment> Setup(const std::string& slot) {
        return Sk().data().defaultSkin()->GetAttachment(Sk().FindSlotIndex(slot), slot);
    }

    std::shared_ptr<Texture2D> placeholder, garment;
};

// ---- the first generation: new attachments over whole textures ----

TEST_F(SkeletonSwapTest, SwapsShowTheGarmentAndANoneSwapRestoresOrShowsThePlaceholder) {
    auto* change = doll->gameObject()->AddComponent<SkeletonAttachmentChange>();
    change->ChangeTexture(doll->sharedSkeleton(), doll, "skirt", nullptr);
    EXPECT_EQ(Shown("skirt"), Setup("skirt")) << "before the component starts there is no placeholder";
    Frames(1); // starts: the placeholder is loaded
    ASSERT_EQ(change->TextureNone, placeholder);

    // The two lists are matched by position: the top gets the garment and the skirt gets no
    // picture.
    change->ChangeTexture(doll->sharedSkeleton(), doll, std::vector<std::string>{"top", "skirt"},
                          std::vector<std::shared_ptr<Sprite>>{render_test::PixelSprite(garment), nullptr});
    EXPECT_EQ(Screen(12, 15), GREY) << "the garment in the top's place";
    EXPECT_EQ(Screen(26, 15), YELLOW) << "an unswapped slot swapped without texture shows the placeholder";
    EXPECT_EQ(Screen(20, 26), BLUE);
    // A point left of the doll, whose top starts at x 7. It stays background unless the garment
    // spills out of the top's place.
    EXPECT_EQ(Screen(4, 15), BLACK);

    auto top = std::dynamic_pointer_cast<RegionAttachment>(Shown("top"));
    ASSERT_TRUE(top);
    const auto setup = std::static_pointer_cast<RegionAttachment>(Setup("top"));
    EXPECT_EQ(top->name, setup->name);
    // Width and offsets come from the original attachment, so the garment is stretched over the
    // top's quad whatever its own size.
    EXPECT_FLOAT_EQ(top->width, setup->width);
    EXPECT_EQ(top->offset, setup->offset);
    EXPECT_EQ(top->uvs, (std::array<float, 8>{0, 0, 0, 1, 1, 1, 1, 0})) << "the whole texture";
    ASSERT_TRUE(top->region && top->region->page);
    EXPECT_EQ(top->region->page->name, "garment");
    EXPECT_EQ(top->region->page->width, 40);
    EXPECT_EQ(top->region->page->uWrap, AtlasWrap::ClampToEdge);
    EXPECT_EQ(top->region->originalHeight, 30);
    // The component keeps one material per swapped slot, under the slot's name.
    ASSERT_EQ(change->m_slotDict.count("top"), 1u);
    EXPECT_EQ(change->m_slotDict["top"]->shader->name, "Sprites/Default");
    EXPECT_EQ(change->m_slotDict["top"]->mainTexture(), garment);

    // The same call with no texture restores here, because the top is now swapped; for the
    // unswapped skirt above it meant the placeholder. The slot's material is dropped as well.
    change->ChangeTexture(doll->sharedSkeleton(), doll, "top", nullptr);
    EXPECT_EQ(Shown("top"), Setup("top"));
    EXPECT_EQ(change->m_slotDict.count("top"), 0u);
    EXPECT_EQ(Screen(12, 15), RED);
}

TEST_F(SkeletonSwapTest, AMeshSwapKeepsTheMeshAndTheRenderQueueReachesEveryMaterial) {
    auto* change = doll->gameObject()->AddComponent<SkeletonAttachmentChange>();
    change->ChangeTexture(doll->sharedSkeleton(), doll, "hat", garment);
    auto hat = std::dynamic_pointer_cast<MeshAttachment>(Shown("hat"));
    ASSERT_TRUE(hat);
    // Only the texture is replaced. The hat's vertices are still those of the original mesh.
    EXPECT_TRUE(hat->SharesGeometryWith(*std::static_pointer_cast<MeshAttachment>(Setup("hat"))));
    EXPECT_EQ(Screen(20, 26), GREY);
    EXPECT_EQ(Screen(12, 15), RED);

    change->ChangeTexture(doll->sharedSkeleton(), doll, "skirt", garment);
    // The queue is set on the slots' own materials and also on those of the atlas asset, which
    // other characters with the same data use too.
    change->UpdateRenderQuene(3100);
    for (const auto& [slot, material] : change->m_slotDict) EXPECT_EQ(material->renderQueue(), 3100) << slot;
    for (const auto& m : doll->skeletonDataAsset->atlasAssets.front()->materials()) EXPECT_EQ(m->renderQueue(), 3100);
    EXPECT_EQ(change->m_slotDict.size(), 2u);
}

// ---- the second generation: remapped clones in an unshared skin ----

class SkeletonSwap2Test : public SkeletonSwapTest {
protected:
    void SetUp() override {
        SkeletonSwapTest::SetUp();
        change = doll->gameObject()->AddComponent<SkeletonAttachmentChange2>();
        // The component starts in this frame and loads the placeholder, so the tests below can
        // swap at once.
        Frames(1);
    }
    // Gives null when the slot is empty or shows a mesh.
    std::shared_ptr<RegionAttachment> ShownRegion(const std::string& slot) {
        return std::dynamic_pointer_cast<RegionAttachment>(Shown(slot));
    }
    SkeletonAttachmentChange2* change = nullptr;
};

TEST_F(SkeletonSwap2Test, ClonesAreSizedByTheOldRegionsWidthAndTheDataStaysUntouched) {
    struct Case {
        const char* slot;
        float width, height;
    };
    // 20 px keeps the attachment's 10 x 10 units; 16 px takes the 40 x 30 picture at 0.01 per pixel.
    for (const Case& c : {Case{"top", 10, 10}, Case{"skirt", 0.4f, 0.3f}}) {
        // The arguments after the garment are the stencil comparison value, the position of the
        // attachment among those of the slot, and whether the picture's alpha is premultiplied.
        change->ChangeTexture(doll, c.slot, garment, 8, 0, false);
        auto shown = ShownRegion(c.slot);
        ASSERT_TRUE(shown) << c.slot;
        EXPECT_NEAR(shown->width, c.width, 1e-5) << c.slot;
        EXPECT_NEAR(shown->height, c.height, 1e-5) << c.slot;
        // The page and the dictionary hold the same material object, so a change made through the
        // dictionary reaches what is drawn.
        EXPECT_EQ(shown->region->page->material, change->m_slotDict[c.slot]);
        // Maps the skin key, a slot index with an attachment name, back to the slot's name.
        EXPECT_EQ(change->m_AttachmentDict[(Skin::Key{Sk().FindSlotIndex(c.slot), c.slot})], c.slot);
        EXPECT_NE(shown, Setup(c.slot));
    }
    EXPECT_EQ(Screen(12, 15), GREY);
    // Centred on x 26, the skirt now spans about 25.8 to 26.2 and misses the middle of this pixel
    // at 26.5.
    EXPECT_EQ(Screen(26, 15), BLACK) << "the skirt is now 0.4 units wide";
    EXPECT_EQ(Sk().skin(), change->customSkin);
    EXPECT_EQ(Sk().data().defaultSkin()->GetAttachment(0, "top"), Setup("top"));
    EXPECT_EQ(Sk().data().defaultSkin()->count(), 3) << "the data's skin is not written";
    // A second character built from the same cached data would wear the garment if the swap had
    // written to that data.
    auto* other = MakeDoll("Other");
    EXPECT_EQ(other->skeleton()->FindSlot("top")->attachment(), Setup("top"));
}

TEST_F(SkeletonSwap2Test, NoneRestoresTheSetupPictureAndUnswappedSlotsShowThePlaceholder) {
    // Only the top is swapped beforehand, so the next call meets one slot to restore and one with
    // nothing to restore.
    change->ChangeTexture(doll, "top", garment, 8, 0, false);
    change->ChangeTexture(doll, std::vector<std::string>{"top", "skirt"}, std::vector<std::shared_ptr<Sprite>>{nullptr, nullptr});
    EXPECT_EQ(Shown("top"), Setup("top"));
    EXPECT_EQ(change->m_slotDict.count("top"), 0u);
    EXPECT_TRUE(change->m_AttachmentDict.count({0, "top"}) == 0);
    EXPECT_EQ(change->customSkin->GetAttachment(0, "top"), Setup("top")) << "the garment leaves the custom skin";
    EXPECT_EQ(Screen(12, 15), RED);
    ASSERT_EQ(change->m_slotDict.count("skirt"), 1u);
    EXPECT_EQ(change->m_slotDict["skirt"]->mainTexture(), placeholder);
    // The skirt's old region is 16 px wide, so the clone takes the picture's own size: 2 px at
    // 0.01 is 0.02 units.
    EXPECT_NEAR(ShownRegion("skirt")->width, 0.02f, 1e-6) << "the placeholder at 0.01 per pixel";
}

TEST_F(SkeletonSwap2Test, AMeshCloneIsLinkedToItsSource) {
    change->ChangeTexture(doll, "hat", garment, 3, 0, false);
    auto hat = std::dynamic_pointer_cast<MeshAttachment>(Shown("hat"));
    ASSERT_TRUE(hat);
    EXPECT_TRUE(hat->isLinked);
    EXPECT_TRUE(hat->SharesGeometryWith(*std::static_pointer_cast<MeshAttachment>(Setup("hat"))));
    EXPECT_FLOAT_EQ(change->m_slotDict["hat"]->GetFloat("_StencilComp"), 3);
    // The stencil value is also written to the source material, not only to the material made for
    // this slot.
    EXPECT_FLOAT_EQ(change->sourceMaterial->GetFloat("_StencilComp"), 3);
    EXPECT_EQ(Screen(20, 26), GREY);
}

TEST_F(SkeletonSwap2Test, AKeyOutsideTheSlotsListWarnsAndChangesNothing) {
    // The top has a single attachment, at position 0, so both one past the end and a negative
    // position must be turned down.
    for (int index : {1, -1}) {
        change->ChangeTexture(doll, "top", garment, 8, index, false);
        EXPECT_TRUE(log.HasLine(LogType::Warning, "Not attachment found for slot: top")) << index;
        EXPECT_EQ(Shown("top"), Setup("top")) << index;
    }
    change->ChangeTexture(doll, "sleeves", garment, 8, 0, false); // no such slot
    // Covers all three calls: none of them may leave a material behind for a slot that was not
    // swapped.
    EXPECT_TRUE(change->m_slotDict.empty());
}

TEST_F(SkeletonSwap2Test, PremultipliedAlphaOnlyForTheSkeletonShader) {
    SkeletonShaders::Register();
    struct Case {
        const char* sourceShader;
        bool pma;
        int src, dst;
    };
    // Both cases ask for premultiplied alpha, but it is granted only when the source uses the
    // skeleton shader. Then the source factor goes from 5 to 1 and the keywords change over;
    // otherwise the source's own blending stays.
    for (const Case& c : {Case{SkeletonShaders::SPRITE_UNLIT, true, 1, 10}, Case{"Sprites/Default", false, 5, 10}}) {
        auto source = std::make_shared<Material>(Shader::Find(c.sourceShader));
        source->SetInt("_SrcBlend", 5);
        source->SetInt("_DstBlend", 10);
        source->EnableKeyword("_ALPHABLEND_ON");
        // A property that has nothing to do with blending, to show that the source's settings are
        // copied into the new material.
        source->SetFloat("_Cutoff", 0.25f);
        auto region = SkeletonAttachmentChange2::CreateRegion(garment, source, 4, true);
        const auto& m = region->page->material;
        // The new material uses the skeleton shader whichever shader the source has.
        EXPECT_EQ(m->shader->name, SkeletonShaders::SPRITE_UNLIT);
        EXPECT_EQ(m->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), c.pma) << c.sourceShader;
        EXPECT_EQ(m->IsKeywordEnabled("_ALPHABLEND_ON"), !c.pma) << c.sourceShader;
        EXPECT_EQ(m->GetInt("_SrcBlend"), c.src) << c.sourceShader;
        EXPECT_EQ(m->GetInt("_DstBlend"), c.dst) << c.sourceShader;
        EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.25f);
        EXPECT_FLOAT_EQ(m->GetFloat("_StencilComp"), 4);
        // The garment's name followed by the source's shader name, so the same picture gets
        // different material names for different source shaders.
        EXPECT_EQ(m->name, std::string("garment") + c.sourceShader);
        EXPECT_EQ(m->mainTexture(), garment);
        EXPECT_EQ(region->index, -1);
        EXPECT_EQ(region->width, 40);
    }
    auto bare = SkeletonAttachmentChange2::CreateRegion(garment, nullptr, 8, true);
    EXPECT_EQ(bare->page->material->GetInt("_SrcBlend"), 1) << "without a source the request alone decides";
}

TEST_F(SkeletonSwap2Test, PremultipliedGarmentsBlendAsPremultipliedOnScreen) {
    auto half = render_test::Solid(40, 30, Color32{128, 0, 0, 128}); // premultiplied red at half cover
    // Registered before Shader::Find looks for the shader by name.
    SkeletonShaders::Register();
    change->sourceMaterial = std::make_shared<Material>(Shader::Find(SkeletonShaders::SPRITE_UNLIT));
    change->ChangeTexture(doll, "top", half, 8, 0, true);
    // Over the black background premultiplied colour is added as it is, so 128 stays 128. Below,
    // straight alpha multiplies it by 128/255 first, which gives about 64.
    EXPECT_TRUE(render_test::Near(Screen(12, 15), Color32{128, 0, 0, 255})) << Screen(12, 15);
    change->ChangeTexture(doll, "top", half, 8, 0, false);
    EXPECT_TRUE(render_test::Near(Screen(12, 15), Color32{64, 0, 0, 255})) << "straight alpha darkens it again";
}

TEST_F(SkeletonSwap2Test, TrimmedRunTimePicturesTakeTheirUntrimmedSize) {
    // The picture is registered as encoded bytes under the short path. The data's path below has
    // the "Assets/Resources/" prefix and the ".bytes" ending as well, and both have to be stripped
    // to find it.
    Resources::Register("pics/garment.png", std::make_shared<TextAsset>("garment.png.bytes", garment->EncodeToPNG()));
    ResourcesManager::SetLoadPattern(std::make_shared<OriginalResourcesLoadPattern>());
    DynamicAssetData data;
    data.path = "Assets/Resources/pics/garment.png.bytes";
    data.trimInfo = std::make_shared<TrimInfo>();
    data.trimInfo->originWidth = 300;
    data.trimInfo->originHeight = 400;
    // The 40 x 30 picture is what was left of a 300 x 400 original, cut out at (120, 150).
    data.trimInfo->trimRect = Rect(120, 150, 40, 30);
    change->ChangeTexture2(doll, "top", data, 8, 0);
    auto top = ShownRegion("top");
    ASSERT_TRUE(top);
    // With trim data the untrimmed size counts, 300 and 400 px at 0.01 each. The top's 20 px
    // region would otherwise have kept its 10 x 10 units.
    EXPECT_NEAR(top->width, 3, 1e-5);
    EXPECT_NEAR(top->height, 4, 1e-5);
    EXPECT_EQ(top->region->originalWidth, 300);
    EXPECT_FLOAT_EQ(top->region->offsetX, 120);
    EXPECT_FLOAT_EQ(top->region->offsetY, 150);
    EXPECT_EQ(top->region->page->material->name, "garment" + change->sourceMaterial->shader->name);

    // The skirt is used for the untrimmed case because its 16 px region takes the size from the
    // picture: 40 px at 0.01.
    data.trimInfo.reset();
    change->ChangeTexture2(doll, "skirt", data, 8, 0);
    EXPECT_NEAR(ShownRegion("skirt")->width, 0.4f, 1e-5) << "untrimmed: the picture's own size";
    EXPECT_EQ(ShownRegion("skirt")->region->originalWidth, 0);
}

TEST_F(SkeletonSwap2Test, ChangeSkinCarriesTheSwapsIntoACopyOnlyWhenAsked) {
    change->ChangeTexture(doll, "top", garment, 8, 0, false);
    change->ChangeTexture(doll, "hat", garment, 8, 0, false);
    change->ChangeSkin(doll, "blue", true, true);
    EXPECT_EQ(Screen(12, 15), GREY) << "the swapped top comes along";
    EXPECT_EQ(Screen(20, 26), GREY) << "and the hat";
    EXPECT_EQ(Screen(26, 15), CYAN) << "the blue skin's own skirt";
    const auto blue = Sk().data().FindSkin("blue");
    EXPECT_NE(Sk().skin(), blue) << "shown through a copy";
    // The blue skin holds one attachment of its own. A higher count would mean that the carried
    // swaps had been written into the shared skin.
    EXPECT_EQ(blue->count(), 1) << "the data's skin is untouched";
    auto hat = std::dynamic_pointer_cast<MeshAttachment>(Shown("hat"));
    ASSERT_TRUE(hat);
    EXPECT_TRUE(hat->isLinked);

    auto* other = MakeDoll("Other");
    other->skeleton()->SetSkin("blue");
    // Setting the skin alone is not relied on to refill the slots; the setup pose puts the skin's
    // attachments into them.
    other->skeleton()->SetSlotsToSetupPose();
    other->gameObject()->transform()->SetPosition(Vector3(20, 15, 0));
    // Both dolls stand in the same place, so one is hidden while the other is looked at.
    doll->gameObject()->SetActive(false);
    // The blue skin has no top of its own, so the default skin's red one shows.
    EXPECT_EQ(Screen(12, 15), RED) << "another character in the blue skin wears no garment";
    doll->gameObject()->SetActive(true);
    other->gameObject()->SetActive(false);

    change->ChangeSkin(doll, "red", false, false);
    // With nothing to carry along, the data's own skin object is used directly and no copy is
    // made.
    EXPECT_EQ(Sk().skin(), Sk().data().FindSkin("red"));
    EXPECT_EQ(Screen(12, 15), MAGENTA) << "without keepChanged the skin shows its own pictures";
    EXPECT_EQ(Screen(20, 26), BLUE);
    change->ChangeTexture(doll, "skirt", garment, 8, 0, false);
    EXPECT_NE(Sk().skin(), Sk().data().FindSkin("red")) << "the next swap unshares the skin";
    EXPECT_EQ(Sk().data().FindSkin("red")->count(), 1);
    // The copy made for the skirt swap still contains the red skin's own top.
    EXPECT_EQ(Screen(12, 15), MAGENTA);
}

TEST_F(SkeletonSwap2Test, RemappedClonesOfOtherKindsArePlainCopies) {
    auto point = std::make_shared<PlainAttachment>("mark", AttachmentType::Point);
    // The region may be null here, since this kind of attachment has no picture to remap.
    auto c = SkeletonAttachmentChange2::GetRemappedClone(*point, nullptr, true, false, 0.01f, false);
    ASSERT_TRUE(c);
    EXPECT_NE(c, point);
    EXPECT_EQ(c->type(), AttachmentType::Point);
    auto mesh = std::static_pointer_cast<MeshAttachment>(Setup("hat"));
    auto region = SkeletonAttachmentChange2::CreateRegion(garment, nullptr, 8, false);
    // The hat was cloned as a linked mesh when swapped. With these flags the clone gets geometry
    // of its own, and its texture coordinates are recomputed over the new region.
    auto full = std::static_pointer_cast<MeshAttachment>(SkeletonAttachmentChange2::GetRemappedClone(*mesh, region, false, true, 1, false));
    EXPECT_FALSE(full->SharesGeometryWith(*mesh));
    EXPECT_EQ(full->uvs, (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 0})) << "over the whole garment";
}

} // namespace

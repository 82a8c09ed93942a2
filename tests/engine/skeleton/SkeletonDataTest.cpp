/*
 * Checks the data side of a skeleton without playing or drawing anything: atlas regions, skins,
 * lookups by name, and the geometry of region and mesh attachments. Most tests start from the
 * shared test skeleton, while the attachment tests also build small shapes with corners that are
 * easy to work out by hand. Corner arrays run bottom-left, top-left, top-right, bottom-right, with
 * x and y or u and v side by side. Derived arrays are renewed by an explicit call, so the tests
 * change the settings first and then update.
 */
#include <gtest/gtest.h>

#include "SkeletonTestData.h"
#include "engine/skeleton/AtlasAsset.h"
#include "engine/skeleton/Skin.h"

using namespace skeleton_test;

TEST(AtlasTest, RegionUVsCountFromTheTopLeftPixelWithVUpwards) {
    auto t = MakeTestSkeleton();
    auto hat = t.atlas->FindRegion("hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_FLOAT_EQ(hat->u, 0.25f);
    EXPECT_FLOAT_EQ(hat->u2, 0.5f);
    // The region touches the top of the page, where v is 1, so v is the upper edge and v2 the
    // lower one.
    EXPECT_FLOAT_EQ(hat->v, 1.0f);
    EXPECT_FLOAT_EQ(hat->v2, 0.5f);
    EXPECT_EQ(t.atlas->FindRegion("nothing"), nullptr);
    AtlasAsset asset(t.atlas);
    EXPECT_EQ(asset.FindRegion("hat"), hat);
    EXPECT_EQ(asset.materials().size(), 1u);
}

TEST(SkinTest, EntriesAreOrderedBySlotThenKeyAndCounted) {
    Skin skin("s");
    auto a = std::make_shared<RegionAttachment>("a");
    // The entries go in out of order on purpose, and one attachment object stands under four keys,
    // so the count is of keys and not of objects.
    skin.SetAttachment(2, "z", a);
    skin.SetAttachment(1, "b", a);
    skin.SetAttachment(1, "a", a);
    skin.SetAttachment(0, "q", a);
    EXPECT_EQ(skin.count(), 4);
    EXPECT_EQ(skin.FindNamesForSlot(1), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(skin.FindNamesForSlot(7).empty());
    std::vector<Skin::Key> order;
    for (const auto& [key, attachment] : skin.entries()) order.push_back(key);
    EXPECT_EQ(order, (std::vector<Skin::Key>{{0, "q"}, {1, "a"}, {1, "b"}, {2, "z"}}));
    skin.RemoveAttachment(1, "a");
    // Setting null removes the entry instead of storing an empty one, so four entries less two
    // leaves 2.
    skin.SetAttachment(2, "z", nullptr);
    EXPECT_EQ(skin.count(), 2);
    EXPECT_EQ(skin.GetAttachment(1, "a"), nullptr);
}

TEST(SkinTest, CopySharesAttachmentsButNotEntriesAndMergeReplacesByKey) {
    auto t = MakeTestSkeleton();
    auto def = t.data->defaultSkin();
    auto copy = def->Copy("mine");
    EXPECT_EQ(copy->name(), "mine");
    EXPECT_EQ(copy->GetAttachment(1, "hat"), def->GetAttachment(1, "hat")); // the same attachment object
    copy->SetAttachment(1, "hat", nullptr);
    EXPECT_NE(def->GetAttachment(1, "hat"), nullptr); // the source keeps its entry

    auto merged = def->Copy("merged");
    // The red skin's hat falls on a key the default skin already has, so it replaces that entry
    // and the count stays at 2.
    merged->AddSkin(*t.data->FindSkin("red"));
    EXPECT_EQ(merged->count(), 2);
    EXPECT_EQ(merged->GetAttachment(1, "hat")->name, "hat-red");
    EXPECT_EQ(merged->GetAttachment(0, "body")->name, "body");
}

TEST(SkeletonDataTest, FindsByNameAndAnswersNoneForMissingNames) {
    auto t = MakeTestSkeleton();
    EXPECT_EQ(t.data->defaultSkin()->name(), "default");
    EXPECT_EQ(t.data->FindSkin("blue"), t.data->skins[2]);
    EXPECT_EQ(t.data->FindSkin("green"), nullptr);
    EXPECT_EQ(t.data->FindSlotIndex("hat"), 1);
    // A missing slot is told by -1, where the lookups that return pointers give null.
    EXPECT_EQ(t.data->FindSlotIndex("shoe"), -1);
    // The parent is the index of a bone in the data and not a pointer.
    EXPECT_EQ(t.data->FindBone("arm")->parent, 0);
    EXPECT_EQ(t.data->FindAnimation("fly"), nullptr);
    EXPECT_EQ(t.data->FindAnimation("walk")->name(), "walk");
    EXPECT_EQ(SkeletonData().defaultSkin(), nullptr);
}

TEST(RegionAttachmentTest, OffsetsFollowSizeScaleRotationAndTrimming) {
    RegionAttachment a("r");
    a.width = 4;
    a.height = 2;
    a.UpdateOffset();
    // The rectangle is centred on the attachment's origin: a width of 4 and a height of 2 give
    // corners at 2 and 1 to either side.
    EXPECT_EQ(a.offset, (std::array<float, 8>{-2, -1, -2, 1, 2, 1, 2, -1}));

    a.x = 1;
    a.rotation = 90;
    a.UpdateOffset();
    EXPECT_NEAR(a.offset[0], 2, 1e-5); // bottom-left (-2, -1) turned a quarter: (1, -2), moved by x
    EXPECT_NEAR(a.offset[1], -2, 1e-5);

    // A trimmed region: 2 x 2 kept pixels at (1, 1) of an original 4 x 4 picture, drawn 4 x 4 units.
    auto region = std::make_shared<AtlasRegion>();
    region->width = region->height = 2;
    region->originalWidth = region->originalHeight = 4;
    region->offsetX = region->offsetY = 1;
    RegionAttachment trimmed("t");
    trimmed.width = trimmed.height = 4;
    trimmed.SetRegion(region);
    // The picture's lower left corner is at -2, so kept pixels 1 to 3 land on -1 to 1. Without the
    // trimming offset the rectangle would fill -2 to 2.
    trimmed.UpdateOffset();
    EXPECT_EQ(trimmed.offset, (std::array<float, 8>{-1, -1, -1, 1, 1, 1, 1, -1}));
}

TEST(RegionAttachmentTest, UVsPutThePictureCornersOnTheRegionStraightOrRotated) {
    RegionAttachment a("r");
    // The arguments are u, v, u2, v2 and the turn. As v is the upper edge, the bottom-left corner
    // gets u with v2, here (0.25, 0.5).
    a.SetUVs(0.25f, 1.0f, 0.5f, 0.5f, false);
    EXPECT_EQ(a.uvs, (std::array<float, 8>{0.25f, 0.5f, 0.25f, 1.0f, 0.5f, 1.0f, 0.5f, 0.5f}));
    // Turned: the picture's top-left corner sits at the region's bottom-left.
    a.SetUVs(0.25f, 1.0f, 0.5f, 0.5f, true);
    // Elements 2 and 3 are the top-left corner.
    EXPECT_FLOAT_EQ(a.uvs[2], 0.25f);
    EXPECT_FLOAT_EQ(a.uvs[3], 0.5f);
}

TEST(RegionAttachmentTest, CopyIsIndependent) {
    auto t = MakeTestSkeleton();
    auto source = std::static_pointer_cast<RegionAttachment>(t.data->defaultSkin()->GetAttachment(0, "body"));
    auto copy = std::static_pointer_cast<RegionAttachment>(source->Copy());
    copy->width = 40;
    // Width and offsets belong to the copy, while the region and its material remain shared with
    // the source.
    copy->UpdateOffset();
    EXPECT_EQ(source->width, 4);
    EXPECT_EQ(copy->region, source->region);
    EXPECT_EQ(copy->material(), source->material());
}

namespace {
// A unit square whose four corners each take one corner of the region. The texture coordinates are
// relative to the region, 0 to 1 with v upwards, and UpdateUVs turns them into page coordinates,
// so the region has to be set first. The two triangles share the diagonal from corner 0 to corner
// 2.
std::shared_ptr<MeshAttachment> Square(const std::shared_ptr<AtlasRegion>& region) {
    auto m = std::make_shared<MeshAttachment>("square");
    m->geometry->vertices = {0, 0, 0, 1, 1, 1, 1, 0};
    m->geometry->regionUVs = {0, 0, 0, 1, 1, 1, 1, 0};
    m->geometry->triangles = {0, 1, 2, 0, 2, 3};
    // Counted in floats: four corners of two values.
    m->geometry->worldVerticesLength = 8;
    m->geometry->hullLength = 8;
    m->SetRegion(region);
    m->UpdateUVs();
    return m;
}
} // namespace

TEST(MeshAttachmentTest, UVsMapTheRegionStraightAndRotated) {
    auto t = MakeTestSkeleton();
    auto mesh = Square(t.atlas->FindRegion("hat")); // u 0.25..0.5, v 0.5..1
    EXPECT_EQ(mesh->uvs, (std::vector<float>{0.25f, 0.5f, 0.25f, 1, 0.5f, 1, 0.5f, 0.5f}));
    // The flag is set by hand because the region itself is stored straight, and the coordinates
    // change at the next UpdateUVs.
    mesh->regionRotate = true;
    mesh->UpdateUVs();
    // Picture top-left (0, 1) at the region's bottom-left, as the region attachment does it.
    EXPECT_FLOAT_EQ(mesh->uvs[2], 0.25f);
    EXPECT_FLOAT_EQ(mesh->uvs[3], 0.5f);
}

TEST(MeshAttachmentTest, LinkedCopyFollowsItsSourceAndFullCopyDoesNot) {
    auto t = MakeTestSkeleton();
    auto source = Square(t.atlas->FindRegion("hat"));
    auto linked = source->NewLinkedMesh();
    auto full = std::static_pointer_cast<MeshAttachment>(source->Copy());
    EXPECT_TRUE(linked->isLinked);
    EXPECT_TRUE(linked->SharesGeometryWith(*source));
    EXPECT_FALSE(full->SharesGeometryWith(*source));

    // Linked meshes hold the same geometry object, so an edit through the source shows in the
    // linked copy, while the full copy keeps the old 0.
    source->geometry->vertices[2] = 7;
    EXPECT_EQ(linked->geometry->vertices[2], 7);
    EXPECT_EQ(full->geometry->vertices[2], 0);

    // The linked copy takes a picture of its own without moving the source's.
    linked->SetRegion(t.atlas->FindRegion("hat-red"));
    linked->UpdateUVs();
    // The region and the resulting coordinates belong to each mesh, even where the geometry is
    // shared: hat-red begins at u 0.5, the hat at 0.25.
    EXPECT_FLOAT_EQ(linked->uvs[0], 0.5f);
    EXPECT_FLOAT_EQ(source->uvs[0], 0.25f);
    // Linking from a linked mesh leads to the same geometry and not to a copy of it.
    EXPECT_EQ(linked->NewLinkedMesh()->geometry, source->geometry);
}

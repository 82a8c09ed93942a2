/*
 * Reads skeletons from their files and checks both the loaded result and the messages for bad
 * input. The same hero is loaded once from a bundle packed in memory and once from resource files,
 * and one shared check holds both to the same values. The atlas and skeleton readers are also
 * called directly on short texts, where a failure gives null and fills an error string. A missing
 * region is milder: it costs the attachment and a warning, but not the skeleton.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetFileTypes.h"
#include "engine/assets/BundleArchive.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/skeleton/AtlasReader.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAssetKinds.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

// The file is read as binary because the fixtures include a picture, whose bytes must not be
// changed by line end conversion. A file that cannot be opened gives an empty string.
std::string Fixture(const std::string& name) {
    std::ifstream in(test_support::FixturePath("skeleton", name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The fixture folder packed as the package builder packs it: every file under the kind of its extension.
std::shared_ptr<AssetBundle> PackedHero() {
    // The names carry the skeleton/ folder so that the bundle is asked for the same path as the
    // resource files.
    std::vector<BundleArchivePayload> payloads;
    for (const char* file : {"hero.png", "hero.atlas.txt", "hero.skeleton.json"})
        payloads.push_back({std::string("skeleton/") + file, AssetFileTypes::KindForPath(file), Fixture(file), nullptr});
    return AssetBundle::LoadFromMemory(BundleArchive::Write("hero", {}, payloads));
}

// ASSERT macros return from the function they stand in, so this helper has to return void.
void CheckHero(const std::shared_ptr<SkeletonDataAsset>& asset) {
    ASSERT_NE(asset, nullptr);
    EXPECT_FLOAT_EQ(asset->scale, 0.5f);
    ASSERT_EQ(asset->atlasAssets.size(), 1u);
    auto page = asset->atlasAssets[0]->atlas()->pages.at(0);
    EXPECT_EQ(page->width, 64);
    ASSERT_NE(page->material, nullptr);
    ASSERT_NE(page->material->mainTexture(), nullptr);
    EXPECT_EQ(page->material->mainTexture()->height(), 32);
    auto data = asset->GetSkeletonData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name, "hero");
    EXPECT_EQ(data->skins.at(0)->name(), "default"); // listed second, put first
    EXPECT_EQ(data->skins.size(), 3u);
    EXPECT_FLOAT_EQ(data->FindBone("arm")->x, 10); // scaled by 0.5
    EXPECT_FLOAT_EQ(data->FindAnimation("idle")->duration(), 1.0f);
    EXPECT_FLOAT_EQ(data->FindAnimation("jump")->duration(), 0.8f);
    // The cast gives null for another attachment type, so the assertion after it checks the type
    // as well as the presence.
    auto body = std::dynamic_pointer_cast<RegionAttachment>(data->defaultSkin()->GetAttachment(0, "body"));
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->width, 4);
    // The same material object is expected, not an equal one, since material overrides are looked
    // up by that pointer.
    EXPECT_EQ(body->material(), page->material);
    auto hat = std::dynamic_pointer_cast<MeshAttachment>(data->defaultSkin()->GetAttachment(1, "hat"));
    auto cap = std::dynamic_pointer_cast<MeshAttachment>(data->defaultSkin()->GetAttachment(1, "cap"));
    ASSERT_NE(hat, nullptr);
    ASSERT_NE(cap, nullptr);
    // The cap is a mesh linked to the hat: it uses the hat's vertices but takes its picture from
    // another part of the page.
    EXPECT_TRUE(cap->SharesGeometryWith(*hat));
    EXPECT_FLOAT_EQ(hat->geometry->vertices[0], -1);
    EXPECT_FLOAT_EQ(cap->uvs[0], 0.75f); // its own region
}

} // namespace

TEST(SkeletonLoadingTest, PackedSkeletonLoadsFromABundleWithItsAtlasAndPagePicture) {
    SkeletonAssetKinds::Register();
    auto bundle = PackedHero();
    ASSERT_NE(bundle, nullptr);
    // The kind is named along with the path, because one packed file can be read as more than one
    // kind of asset.
    auto asset = std::dynamic_pointer_cast<SkeletonDataAsset>(bundle->LoadAsset("skeleton/hero.skeleton.json", SkeletonDataAsset::KIND));
    CheckHero(asset);
    // The same file still reads as text.
    EXPECT_NE(bundle->LoadAsset("skeleton/hero.skeleton.json", "TextAsset"), nullptr);
    Skeleton s(asset->GetSkeletonData());
    // The slot's setup attachment is put on when the skeleton is built, before any animation is
    // applied.
    EXPECT_EQ(s.FindSlot("hat")->attachment()->name, "hat");
    // The unload comes last, since it is told to drop the loaded assets too and the checks above
    // still read them.
    bundle->Unload(true);
}

TEST(SkeletonLoadingTest, SkeletonLoadsFromResourceFiles) {
    SkeletonAssetKinds::Register();
    const auto root = Resources::Root();
    Resources::SetRoot(test_support::FixturePath("skeleton", "").parent_path().parent_path());
    auto asset = std::dynamic_pointer_cast<SkeletonDataAsset>(Resources::Load("skeleton/hero.skeleton.json", SkeletonDataAsset::KIND));
    // The root is put back before the checks, so a failed check cannot leave the fixture folder in
    // place for later tests.
    Resources::SetRoot(root);
    CheckHero(asset);
}

TEST(AtlasReaderTest, ReadsPagesAndRegionSettings) {
    std::string error;
    // The text mixes both kinds of line end, a note and an empty line, all of which the reader has
    // to get past without losing the second page.
    auto atlas = AtlasReader::Read("page a.png width=100 height=50 uwrap=repeat\n"
                                   "region r 10 5 20 10 rotate original=30x12 offset=2,1 index=3\r\n"
                                   "# note\n\npage b.png width=8 height=8\nregion s 0 0 8 8\n",
                                   nullptr, &error);
    ASSERT_NE(atlas, nullptr) << error;
    ASSERT_EQ(atlas->pages.size(), 2u);
    EXPECT_EQ(atlas->pages[0]->uWrap, AtlasWrap::Repeat);
    // Only uwrap was given, so the other direction keeps its default.
    EXPECT_EQ(atlas->pages[0]->vWrap, AtlasWrap::ClampToEdge);
    auto r = atlas->FindRegion("r");
    EXPECT_TRUE(r->rotate);
    EXPECT_EQ(r->originalWidth, 30);
    EXPECT_EQ(r->originalHeight, 12);
    EXPECT_FLOAT_EQ(r->offsetX, 2);
    EXPECT_EQ(r->index, 3);
    EXPECT_FLOAT_EQ(r->u, 0.1f);
    EXPECT_FLOAT_EQ(r->u2, 0.2f); // turned: 10 pixels wide on the page
    // The region is 20 x 10 in the picture but turned on the page, where it takes 10 across and 20
    // down. From y 5 it reaches row 25 of 50, and v counts upwards, hence 0.5.
    EXPECT_FLOAT_EQ(r->v2, 1.0f - 25.0f / 50);
    EXPECT_EQ(atlas->FindRegion("s")->page, atlas->pages[1]);
}

TEST(AtlasReaderTest, BadTextFailsWithTheLine) {
    // Each text breaks one rule, and the message has to name the line, counted from 1. The huge x
    // in the last row would overflow a 32-bit int once the width of 8 is added, yet it must still
    // be reported as outside the page and not wrap round to a small number.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"region r 0 0 1 1\n", "line 1: region before any page"},
        {"page a.png\n", "line 1: page a.png has no size"},
        {"page a.png width=4 height=4\nregion r 0 0 8 1\n", "line 2: region r lies outside its page"},
        {"page a.png width=4 height=4\nregion r 0 0 x 1\n", "line 2: bad rectangle for region r"},
        {"page a.png width=4 height=4 wrap=mirror\n", "line 1: bad value for wrap: \"mirror\""},
        {"pages\n", "line 1: unknown line \"pages\""},
        {"page a.png width=4 height=4\nregion r 2147483647 0 8 1\n", "line 2: region r lies outside its page"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The text is added to the message, since the loop would not show otherwise which case
        // failed.
        EXPECT_EQ(AtlasReader::Read(c.text, nullptr, &error), nullptr) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SkeletonJsonTest, BadFilesFailWithAReasonAndMissingRegionsAreLeftOut) {
    // The meshes are broken in different ways. The first has two vertices and a triangle that asks
    // for index 5. The other two have one vertex but five numbers, which is the weighted form:
    // bone count, bone index, x, y and weight. There 1e30 stands first as the bone index and then
    // as the count, so both must be checked for range before they are used as integers.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"[1]", "not a JSON object"},
        {"{\"bones\": []}", "a skeleton needs at least one bone"},
        {"{\"bones\": [{\"name\": \"a\", \"parent\": \"b\"}]}", "bone a: parent b is not listed before it"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"x\"}]}", "slot s: bone x not found"},
        {"{\"bones\": [{\"name\": \"a\"}], \"animations\": {\"w\": {\"bones\": {\"q\": {}}}}}",
         "animation w: bone q not found"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}], \"skins\": [{\"name\": \"default\", "
         "\"attachments\": {\"s\": {\"m\": {\"type\": \"mesh\", \"uvs\": [0, 0, 1, 1], \"vertices\": [0, 0, 1, 1], "
         "\"triangles\": [0, 1, 5]}}}}]}",
         "mesh m has a triangle outside its vertices"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}], \"skins\": [{\"name\": \"default\", "
         "\"attachments\": {\"s\": {\"m\": {\"type\": \"mesh\", \"uvs\": [0, 0], \"vertices\": [1, 1e30, 0, 0, 1]}}}}]}",
         "mesh m names a bone that does not exist"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}], \"skins\": [{\"name\": \"default\", "
         "\"attachments\": {\"s\": {\"m\": {\"type\": \"mesh\", \"uvs\": [0, 0], \"vertices\": [1e30, 0, 0, 0, 1]}}}}]}",
         "mesh m has a bad weighted vertex"},
    };
    // Answers any name with a 4 x 4 region, so none of the cases can fail for want of a picture
    // and the error must come from the fault in the text.
    auto anyRegion = [](const std::string&) {
        auto r = std::make_shared<AtlasRegion>();
        r->width = r->height = r->originalWidth = r->originalHeight = 4;
        return r;
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(SkeletonJson::Read(c.json, anyRegion, 1, &error), nullptr) << c.json;
        EXPECT_EQ(error, c.error);
    }
    test_support::LogCapture log;
    // Here the region lookup finds nothing, and no error string is passed because the read is
    // expected to succeed.
    auto data = SkeletonJson::Read(
        "{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\", \"attachment\": \"gone\"}], "
        "\"skins\": [{\"name\": \"default\", \"attachments\": {\"s\": {\"gone\": {}}}}]}",
        [](const std::string&) { return nullptr; }, 1);
    ASSERT_NE(data, nullptr);
    // The skin itself stays, without the entry that had no region.
    EXPECT_EQ(data->defaultSkin()->count(), 0);
    EXPECT_TRUE(log.Has(LogType::Warning, "Region not found in atlas: gone"));
    Skeleton s(data);
    // The slot still names "gone" as its setup attachment, and that name must resolve to nothing
    // when the skeleton is built.
    EXPECT_EQ(s.FindSlot("s")->attachment(), nullptr);
}

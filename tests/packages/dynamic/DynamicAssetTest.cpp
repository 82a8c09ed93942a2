// The picture component: every receiver gets the picture, the component holds one reference of what it
// shows (reloads included) and gives it back, and the sprite sheet's queries.
#include <functional>

#include "engine/assets/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/AtlasAsset.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "packages/dynamic/DynamicAsset.h"
#include "packages/dynamic/SetTextureScript.h"
#include "tests/engine/skeleton/SkeletonTestData.h"
#include "tests/packages/dynamic/DynamicTestSupport.h"

namespace {

using dynamic_test::DynamicFixture;
using dynamic_test::Pic;

// The suite adds nothing of its own: the runtime, the registered pictures and the log capture come
// from the base fixture. GoogleTest builds a fresh fixture for each test, so cache counts start
// anew every time.
class DynamicAssetTest : public DynamicFixture {};

// The order of the two entries matters to the tests below: "hat" is index 0 and "coat" is index 1.
// The picture is named by path only, so building a sheet loads nothing.
std::shared_ptr<DynamicAssetData> Sheet(const std::string& picture) {
    auto data = std::make_shared<DynamicAssetData>();
    data->name = "sheet";
    data->path = Pic(picture);
    data->Add("hat", engine::Rect(10, 10, 50, 40), "guid-1");
    // On the 200 x 100 picture "wide" this rectangle would end at x 250 and y 150. Cut to the
    // picture it is 50 x 50, which the sprite renderer case expects.
    data->Add("coat", engine::Rect(150, 50, 100, 100), "guid-1"); // reaches past the right edge
    return data;
}

class MaterialScript : public SetTextureScript {
public:
    std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
    // Only index 1 has a material, so the texture script case passes only when the component hands
    // over its own materialIndex rather than a fixed 0.
    std::shared_ptr<engine::Material> GetMaterial(int index) override { return index == 1 ? material : nullptr; }
};

std::shared_ptr<engine::Material> NamedMaterial(const std::string& name) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    return m;
}

// A scene skeleton with one atlas page whose material is "hero_Material".
struct SkeletonParts {
    std::shared_ptr<engine::skeleton::SkeletonDataAsset> data;
    std::shared_ptr<engine::Material> page;
};
// The page material is returned beside the data because the skeleton's customMaterialOverride is
// keyed by that very pointer. Each call makes a new page material, so two results can be told
// apart.
SkeletonParts MakeSkeletonData() {
    skeleton_test::TestSkeleton t = skeleton_test::MakeTestSkeleton();
    SkeletonParts parts;
    parts.page = NamedMaterial("hero_Material");
    t.atlas->pages[0]->material = parts.page;
    parts.data = std::make_shared<engine::skeleton::SkeletonDataAsset>(t.data);
    // Exactly one atlas is the accepted set-up; SkeletonSetUpErrors starts from this list and
    // breaks it.
    parts.data->atlasAssets = {std::make_shared<engine::skeleton::AtlasAsset>(t.atlas)};
    return parts;
}

// One receiver kind: how its object is made, how the picture is chosen, and what must then be true.
struct ReceiverCase {
    std::string name;
    // Runs while the object is inactive and before the DynamicAsset is added, so the receiver is
    // already there when the component arrives.
    std::function<void(engine::SceneObject&)> addReceiver;
    // Runs once the object is active but before any frame is stepped.
    std::function<void(DynamicAsset&)> choose;
    // Runs after two frames, while the object and its picture are still alive.
    std::function<void(engine::SceneObject&, DynamicAsset&)> check;
};

// Runs one table of cases through the same steps: build the object inactive, activate it, choose
// the picture, step, check, destroy. Since every case shows "wide", a single count after the loop
// covers them all.
TEST_F(DynamicAssetTest, EveryReceiverGetsThePicture) {
    // Declared outside the table because the skeleton cases capture it by reference; it has to
    // outlive the loop that calls them.
    SkeletonParts hero = MakeSkeletonData();
    auto shared = NamedMaterial("shared");
    auto byPath = [](DynamicAsset& d) { d.targetPath = Pic("wide"); };
    auto bySprite = [](DynamicAsset& d) {
        d.SetDynamicAssetData(Sheet("wide"));
        d.SetSpriteName("hat");
    };
    const std::vector<ReceiverCase> cases = {
        {"image", [](engine::SceneObject& o) { o.AddComponent<engine::Image>(); }, bySprite,
         [](engine::SceneObject& o, DynamicAsset& d) {
             auto sprite = o.GetComponent<engine::Image>()->sprite();
             // A failed ASSERT inside a lambda returns from that lambda only. It protects the
             // dereferences below, while the loop still destroys the object and goes on to the
             // next case.
             ASSERT_TRUE(sprite);
             EXPECT_EQ(sprite->texture, d.mainTexture());
             EXPECT_EQ(sprite->rect, engine::Rect(10, 10, 50, 40));
             EXPECT_EQ(sprite->name, "hat");
             EXPECT_EQ(d.rect(), engine::Rect(10, 10, 50, 40));
         }},
        {"sprite renderer", [](engine::SceneObject& o) { o.AddComponent<engine::SpriteRenderer>(); },
         [](DynamicAsset& d) {
             d.SetDynamicAssetData(Sheet("wide"));
             d.SetSpriteName("coat");
         },
         [](engine::SceneObject& o, DynamicAsset& d) {
             auto sprite = o.GetComponent<engine::SpriteRenderer>()->sprite;
             ASSERT_TRUE(sprite);
             EXPECT_EQ(sprite->texture, d.mainTexture());
             // The stored rectangle starts at 150, 50 and asks for 100 x 100; 200 - 150 and 100 -
             // 50 leave 50 x 50.
             EXPECT_EQ(sprite->rect, engine::Rect(150, 50, 50, 50)) << "clipped to the picture";
         }},
        {"raw image", [](engine::SceneObject& o) { o.AddComponent<engine::RawImage>(); }, byPath,
         [](engine::SceneObject& o, DynamicAsset& d) {
             EXPECT_EQ(o.GetComponent<engine::RawImage>()->texture(), d.mainTexture());
         }},
        {"mesh renderer",
         [shared](engine::SceneObject& o) {
             // Two materials are needed so that the check can tell the chosen index 1 from its
             // untouched neighbour at index 0. The second one is also held by the test, to see
             // whether the original is written to.
             o.AddComponent<engine::MeshRenderer>()->SetSharedMaterials({NamedMaterial("first"), shared});
         },
         [byPath](DynamicAsset& d) {
             // Path, index and property name are all set before the next frame, so the load that
             // follows in Step sees the three together.
             byPath(d);
             d.materialIndex = 1;
             d.nameId = "_DetailTex";
         },
         [shared](engine::SceneObject& o, DynamicAsset& d) {
             auto mats = o.GetComponent<engine::MeshRenderer>()->materials();
             // The texture is looked for under the property name given in nameId, on the
             // renderer's own materials and not on the shared ones.
             EXPECT_EQ(mats[1]->GetTexture("_DetailTex"), d.mainTexture());
             EXPECT_FALSE(mats[0]->GetTexture("_DetailTex"));
             EXPECT_FALSE(shared->GetTexture("_DetailTex")) << "the shared material stays as it is";
         }},
        {"skinned mesh renderer",
         [](engine::SceneObject& o) { o.AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterials({NamedMaterial("skin")}); },
         [byPath](DynamicAsset& d) {
             byPath(d);
             d.materialIndex = 0;
         },
         [](engine::SceneObject& o, DynamicAsset& d) {
             EXPECT_EQ(o.GetComponent<engine::SkinnedMeshRenderer>()->materials()[0]->mainTexture(), d.mainTexture());
         }},
        {"texture script", [](engine::SceneObject& o) { o.AddComponent<MaterialScript>(); },
         [byPath](DynamicAsset& d) {
             byPath(d);
             d.materialIndex = 1;
         },
         [](engine::SceneObject& o, DynamicAsset& d) {
             EXPECT_EQ(o.GetComponent<MaterialScript>()->material->mainTexture(), d.mainTexture());
         }},
        {"skeleton",
         [&hero](engine::SceneObject& o) {
             o.AddComponent<engine::skeleton::SkeletonAnimation>()->skeletonDataAsset = hero.data;
         },
         [byPath](DynamicAsset& d) {
             byPath(d);
             d.materialIndex = 0;
         },
         [&hero](engine::SceneObject& o, DynamicAsset& d) {
             auto* skeleton = o.GetComponent<engine::skeleton::SkeletonAnimation>();
             EXPECT_TRUE(d.IsSkeleton());
             // The count is asserted before the lookup because operator[] on a standard map
             // inserts an empty entry for a missing key, and the lines below would then
             // dereference null.
             ASSERT_EQ(skeleton->customMaterialOverride.count(hero.page), 1u);
             auto copy = skeleton->customMaterialOverride[hero.page];
             EXPECT_EQ(copy->mainTexture(), d.mainTexture());
             EXPECT_EQ(copy->name, "hero_Material");
             EXPECT_FALSE(hero.page->mainTexture()) << "the atlas material stays as it is";
             d.LoadTexture(false);
             // Comparing pointers, not contents, shows that the second load made no new material
             // copy.
             EXPECT_EQ(skeleton->customMaterialOverride[hero.page], copy) << "a picture already shown is kept";
             // The new sheet points at "other" while "wide" is on show, so an unwanted reload
             // would reveal itself as a changed currentPath.
             SkeletonParts other = MakeSkeletonData();
             auto sheet = Sheet("other");
             d.ChangeSkeletonData(other.data, sheet);
             EXPECT_EQ(skeleton->skeletonDataAsset, other.data);
             EXPECT_TRUE(skeleton->valid());
             EXPECT_EQ(d.assetData, sheet);
             EXPECT_EQ(d.currentPath, Pic("wide")) << "no reload";
         }},
        {"skeleton graphic",
         [&hero](engine::SceneObject& o) {
             o.AddComponent<engine::skeleton::SkeletonGraphic>()->skeletonDataAsset = hero.data;
         },
         byPath,
         [](engine::SceneObject& o, DynamicAsset& d) {
             EXPECT_TRUE(d.IsSkeletonUI());
             // The graphic takes the picture as a single override texture, so this case needs
             // neither a material index nor an override map.
             EXPECT_EQ(o.GetComponent<engine::skeleton::SkeletonGraphic>()->overrideTexture, d.mainTexture());
         }},
    };
    for (const ReceiverCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* object = engine::SceneObject::Create(c.name);
        // Keeping the object inactive lets the receiver, its materials and the component all be in
        // place before activation.
        object->SetActive(false);
        c.addReceiver(*object);
        auto* asset = object->AddComponent<DynamicAsset>();
        object->SetActive(true);
        c.choose(*asset);
        Step(2);
        // Here a failed ASSERT ends the whole test, unlike those inside the check lambdas.
        ASSERT_TRUE(asset->mainTexture());
        EXPECT_EQ(asset->mainTexture()->width(), 200);
        c.check(*object, *asset);
        engine::Object::Destroy(object);
        Step();
    }
    // Count answers -1 for a missing entry, so 0 says more than "nobody holds it": the entry is
    // still in the cache, with all its references returned.
    EXPECT_EQ(Count("wide"), 0) << "each destroyed component gave its reference back";
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

// Follows the reference counts as two components share a picture, one switches to a writable
// texture, the other changes its path, and both are destroyed.
TEST_F(DynamicAssetTest, OneReferencePerComponentAcrossReloads) {
    auto* a = engine::SceneObject::Create("A")->AddComponent<DynamicAsset>();
    auto* b = engine::SceneObject::Create("B")->AddComponent<DynamicAsset>();
    a->gameObject()->AddComponent<engine::RawImage>();
    a->targetPath = Pic("small"); // 16 pixels wide: fetched again at every load
    b->targetPath = Pic("small");
    // Ten frames give the small picture many chances to be loaded again; a reference taken per
    // load would push the count well past 2.
    Step(10);
    EXPECT_EQ(Count("small"), 2) << "a reload of the same picture takes no second reference";
    // Both components use the entry, but it carries the name of the object whose component was
    // created first.
    EXPECT_EQ(Entry("small")->gameObjectName, "A");
    // Readable and writable textures of one path are separate cache entries. Switching b moves its
    // reference from one to the other: 2 becomes 1 and 1.
    b->textureWriteEnable = true;
    Step();
    EXPECT_EQ(Count("small"), 1);
    EXPECT_EQ(Count("small", true), 1);
    // The old reference must be given back when the path changes, not only on destruction: "small"
    // drops to 0 as "other" rises to 1.
    a->targetPath = Pic("other");
    Step(3);
    EXPECT_EQ(Count("small"), 0);
    EXPECT_EQ(Count("other"), 1);
    engine::Object::Destroy(a->gameObject());
    engine::Object::Destroy(b->gameObject());
    Step();
    EXPECT_EQ(Count("other"), 0);
    EXPECT_EQ(Count("small", true), 0);
    RunReleasePass();
    // Entries may stay in the cache after the release pass; what has to be gone is the texture
    // each one held.
    for (const auto& [key, info] : Manager().mCached) EXPECT_FALSE(info.texture) << key;
}

TEST_F(DynamicAssetTest, AComponentGoneLeavesTheTextureToTheOtherUser) {
    auto* a = engine::SceneObject::Create("A")->AddComponent<DynamicAsset>();
    auto* b = engine::SceneObject::Create("B")->AddComponent<DynamicAsset>();
    a->targetPath = b->targetPath = Pic("wide");
    Step();
    // The test holds its own pointer, so the C++ object outlives the release. The alive flag is
    // therefore what tells whether the engine has destroyed the texture.
    std::shared_ptr<engine::Texture2D> shown = b->mainTexture();
    EXPECT_EQ(a->mainTexture(), shown);
    engine::Object::Destroy(a->gameObject());
    // One user is left, so a full release pass must skip the entry; the same pass after the second
    // Destroy finds the count at 0 and frees the texture.
    RunReleasePass();
    EXPECT_EQ(Count("wide"), 1);
    EXPECT_TRUE(shown->Life()->alive);
    engine::Object::Destroy(b->gameObject());
    RunReleasePass();
    EXPECT_FALSE(shown->Life()->alive);
}

TEST_F(DynamicAssetTest, ForceNoUpdateKeepsTheSpriteShown) {
    engine::SceneObject* object = engine::SceneObject::Create("img");
    auto* image = object->AddComponent<engine::Image>();
    auto* asset = object->AddComponent<DynamicAsset>();
    asset->SetDynamicAssetData(Sheet("wide"));
    asset->SetSpriteName("hat");
    // The sprite is there without a frame being stepped, so choosing a sprite name shows the
    // picture at once.
    auto shown = image->sprite();
    ASSERT_TRUE(shown);
    // The flag has to be set before the path changes; otherwise the following frames would put the
    // new picture on the image. Loading itself goes on, as currentPath shows, and only the
    // receiver is left alone.
    asset->isForceNoUpdate = true;
    asset->assetData->path = Pic("other");
    Step(2);
    EXPECT_EQ(asset->currentPath, Pic("other"));
    EXPECT_EQ(image->sprite(), shown);
}

TEST_F(DynamicAssetTest, DataWithoutUsablePath) {
    engine::SceneObject* object = engine::SceneObject::Create("img");
    object->AddComponent<engine::RawImage>();
    auto* asset = object->AddComponent<DynamicAsset>();
    auto data = Sheet("wide");
    data->path = ".bytes"; // counts as no data
    asset->assetData = data;
    Step(2);
    EXPECT_FALSE(asset->mainTexture());
    data->path = "";
    data->name = "hero sheet";
    // Called directly, the load reports within the call, so no frame is needed before the log is
    // read. The error names the data by its name, as there is no path to show.
    asset->LoadTexture(true);
    EXPECT_TRUE(log.HasError("Missing Path: hero sheet"));
    EXPECT_FALSE(asset->mainTexture());
    asset->assetData = Sheet("wide");
    asset->SetSpriteName("nobody");
    // Despite its wording this message is logged at the plain Log level, so it has to be looked up
    // there and not among the errors.
    EXPECT_TRUE(log.Has(engine::LogType::Log, "ERROR: Not sprite info set for this with name:nobody"));
}

TEST_F(DynamicAssetTest, SkeletonSetUpErrors) {
    SkeletonParts hero = MakeSkeletonData();
    struct Case {
        std::string name;
        int materialIndex;
        // Breaks the data made for this case, before the skeleton component receives it.
        std::function<void(engine::skeleton::SkeletonDataAsset&)> spoil;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"negative index", -1, [](auto&) {}, "Please set the right material index."},
        {"two atlases", 0, [](auto& d) { d.atlasAssets.push_back(d.atlasAssets[0]); },
         "Not support more than 1 atlas, but you may have more than 1 page for 1 atlas"},
        {"no atlas", 0, [](auto& d) { d.atlasAssets.clear(); }, "Not atlas, error file need be fixed"},
        {"index past the pages", 3, [](auto&) {}, "material with index 3 could not be found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New data for every case keeps the damage done by one spoil from reaching the next.
        SkeletonParts parts = MakeSkeletonData();
        c.spoil(*parts.data);
        engine::SceneObject* object = engine::SceneObject::Create(c.name);
        auto* skeleton = object->AddComponent<engine::skeleton::SkeletonAnimation>();
        skeleton->skeletonDataAsset = parts.data;
        auto* asset = object->AddComponent<DynamicAsset>();
        asset->materialIndex = c.materialIndex;
        asset->targetPath = Pic("wide");
        asset->LoadTexture(true);
        // The log gathers errors over the whole loop, but the four expected texts differ, so each
        // check can be met only by its own message.
        EXPECT_TRUE(log.HasError(c.error)) << ::testing::PrintToString(log.Errors());
        EXPECT_TRUE(skeleton->customMaterialOverride.empty());
        engine::Object::Destroy(object);
    }
    EXPECT_TRUE(log.HasError("Please fixed atlas file config, using materials larger than atlas have"));
}

// Goes through lookups, searching, removal, trimming, sprite creation and a save and load on one
// sheet. Later counts depend on the earlier edits, so the order of the steps matters.
TEST_F(DynamicAssetTest, SpriteSheetQueries) {
    auto data = Sheet("wide");
    data->Add("Red Hat", engine::Rect(0, 0, 8, 8), "g2");
    data->Add("hat", engine::Rect(1, 2, 3, 4), "g3"); // an existing name: updated in place
    EXPECT_EQ(data->Count(), 3);
    EXPECT_EQ(data->GetSpriteInfo("hat")->rect, engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(data->GetSpriteInfo("hat")->textureGUID, "g3");
    EXPECT_TRUE(data->Contains("coat"));
    // Case and extra spaces do not count, nor does the order of the words, but every word must be
    // found: "hat" alone lacks "red", which leaves "Red Hat".
    auto both = data->GetListOfSprites(" HAT  red ");
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0]->name, "Red Hat");
    EXPECT_EQ(data->GetListOfSprites("hat").size(), 2u);
    EXPECT_EQ(data->GetListOfSprites("").size(), 3u);
    EXPECT_FALSE(data->RectAt(3));
    // "coat" is still second, so updating "hat" did not move the entries.
    EXPECT_EQ(data->RectAt(1)->name, "coat");
    data->Add("", engine::Rect(), "g4");
    EXPECT_EQ(data->GetSpriteInfo("hat")->name, "") << "the unnamed entry wins";
    // The list held "hat", "coat", "Red Hat" and the unnamed entry. Both names containing "hat"
    // go, which leaves two.
    data->Remove(data->GetListOfSprites("hat"));
    EXPECT_EQ(data->Count(), 2);
    EXPECT_FALSE(data->IsTrimValid());
    data->trimInfo = std::make_shared<TrimInfo>();
    data->trimInfo->originWidth = 100;
    data->trimInfo->originHeight = 50;
    data->trimInfo->trimRect = engine::Rect(10, 0, 20, 10);
    EXPECT_TRUE(data->IsTrimValid());
    // The centre of the trimmed rectangle is (10 + 20 / 2, 0 + 10 / 2) = (20, 5) and that of the
    // original is (50, 25), so the offset is (-30, -20).
    EXPECT_EQ(data->trimInfo->GetCenterOffset(), engine::Vector2(-30, -20));

    auto texture = Manager().GetTexture(Pic("wide"), false, "x");
    SpriteInfo whole;
    auto sprite = whole.CreateSprite(texture, false);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect, engine::Rect(0, 0, 200, 100)) << "an empty rectangle takes the whole texture";
    // With no name of its own, the sprite takes the name of the texture.
    EXPECT_EQ(sprite->name, "wide.bytes");
    EXPECT_EQ(whole.CreateSprite(texture, false), sprite);
    // The second argument forces a new sprite; with false the one made before is handed out again.
    EXPECT_NE(whole.CreateSprite(texture, true), sprite);
    EXPECT_EQ(data->GetSprite("coat", texture), data->GetSprite("coat", texture));

    std::string text = engine::serial::ToText(*data);
    auto read = std::dynamic_pointer_cast<DynamicAssetData>(DynamicAssetData::Load("copy", text, {}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->path, data->path);
    EXPECT_EQ(read->Count(), 2);
    EXPECT_EQ(read->trimInfo->originWidth, 100);
    // After the removal "coat" is the first entry. No pivot was ever set, so the centre is the
    // default and it survives saving and loading.
    EXPECT_EQ(read->sprites[0]->pivot, engine::Vector2(0.5f, 0.5f));
}

} // namespace

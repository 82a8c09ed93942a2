// The dress-up scene's set-up: the record it dresses and a bare mannequin, whatever the record wears; and
// what its scripts reach.
#include <map>

#include "boutique/dress/P003Scene.h"
#include "boutique/model/MannequinData.h"
#include "tests/boutique/decoration/ShopFloorFixture.h"

namespace {

using namespace shopfloortest;
using ItemType = GameDataManager::EItemType;

// Builds a mannequin with a picture on every layer, wakes the controller and checks that the
// layers are bare while the record and the lookup tables are in place. The record travels through
// the GameDataManager singleton: a test sets it before MakeDressUp, and the set-up takes it from
// there or puts a fresh one in. The same controller is then handed to a Lua script, which reads
// and writes it through its bindings. The names listed here are also the keys of the fixture's
// layers map.
const std::vector<std::string> LAYERS = {"Dress", "Dress_s", "Clothes", "Clothes_s", "Pants",      "Pants_s",
                                         "Coat",  "Coat_s",  "Shoes",   "Hair",      "Hair_s",     "Headwear",
                                         "Headwear_s", "Handwear", "Handwear_s", "Necklace", "Earring", "Makeup"};

class P003SceneTest : public ShopFloorFixture {
protected:
    // The chosen record lives in a singleton shared by all tests, so it is cleared on both sides:
    // a test starts with none chosen and leaves none behind.
    P003SceneTest() { GameDataManager::Instance()->SetCurSelectedMannequinData(nullptr); }
    ~P003SceneTest() override { GameDataManager::Instance()->SetCurSelectedMannequinData(nullptr); }

    // The dress-up scene's mannequin as the scene holds it, every layer wearing a picture; woken.
    P003Scene* MakeDressUp() {
        RegisterPicture("Pictures/worn");
        auto worn = std::dynamic_pointer_cast<Sprite>(Resources::Load(GAME + "Pictures/worn", "Sprite"));
        SceneObject* o = SceneObject::Create("P003Scene");
        // The object stays inactive until its fields are filled, because activating it runs the
        // set-up, which works on those references.
        o->SetActive(false);
        auto* s = o->AddComponent<P003Scene>();
        SceneObject* mannequin = Child(o, "Mannequin");
        s->DecoratableMannequin = mannequin->transform();
        s->Sprite = Child(mannequin, "Sprite")->AddComponent<SpriteRenderer>();
        for (const std::string& name : LAYERS) {
            // The two dress layers get different places, z -0.1 and 0.1, so that the test can tell
            // both saved origins and their order apart; the other layers sit at the origin.
            Vector3 at = name == "Dress" ? Vector3(0.5f, 2, -0.1f) : name == "Dress_s" ? Vector3(0.5f, 2, 0.1f) : Vector3();
            layers[name] = Child(mannequin, name, at)->AddComponent<SpriteRenderer>();
            layers[name]->sprite = worn;
        }
        s->Dress = layers["Dress"];
        s->Dress_s = layers["Dress_s"];
        s->Dress_DA = layers["Dress"]->gameObject()->AddComponent<DynamicAsset>();
        s->Dress_DA_s = layers["Dress_s"]->gameObject()->AddComponent<DynamicAsset>();
        // The holders start with asset data, so finding them empty later shows that the set-up
        // cleared them.
        for (DynamicAsset* holder : {s->Dress_DA.Get(), s->Dress_DA_s.Get()})
            holder->assetData = std::make_shared<DynamicAssetData>();
        s->Clothes = layers["Clothes"];
        s->Clothes_s = layers["Clothes_s"];
        s->Pants = layers["Pants"];
        s->Pants_s = layers["Pants_s"];
        s->Coat = layers["Coat"];
        s->Coat_s = layers["Coat_s"];
        s->Shoes = layers["Shoes"];
        s->Hair = layers["Hair"];
        s->Hair_s = layers["Hair_s"];
        s->Headwear = layers["Headwear"];
        s->Headwear_s = layers["Headwear_s"];
        s->Handwear = layers["Handwear"];
        s->Handwear_s = layers["Handwear_s"];
        s->Necklace = layers["Necklace"];
        s->Earring = layers["Earring"];
        s->Makeup = layers["Makeup"];
        s->Sprite->sprite = worn;
        o->SetActive(true);
        return s;
    }
    // Refilled by each MakeDressUp; after the scene object is destroyed the pointers are stale
    // until the next call.
    std::map<std::string, SpriteRenderer*> layers;
};

struct ChosenCase {
    std::string name;
    std::string chosen; // the record text chosen on the floor, or none
    std::string configKey;
};

TEST_F(P003SceneTest, TheMannequinStartsBareWithWhateverRecordWasChosen) {
    const std::vector<ChosenCase> cases = {
        {"none chosen: a fresh record", "", "P001:Mannequin:001"},
        {"a dressed record", "1|P001:Mannequin:002|(1, 0, 0)|(-1, 0, 0)|(1, 0, 0)|0|-1|10|0|(-2, 0, 0)|(2, 0, 0)|"
                             "P001:Dress:003,P001:Hair:001|Snapshots/m2.png|500",
         "P001:Mannequin:002"},
    };
    for (const ChosenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<MannequinData> record;
        if (!c.chosen.empty()) {
            record = std::make_shared<MannequinData>();
            record->GetDataFromPref(c.chosen);
            // The list in the record text splits at the comma into two worn items. With fewer, a
            // bare mannequin would say nothing about ignoring what the record wears.
            ASSERT_EQ(record->DecoConfigKeyDic.Count(), 2u);
            GameDataManager::Instance()->SetCurSelectedMannequinData(record);
        }
        P003Scene* s = MakeDressUp();
        ASSERT_TRUE(s->CurSelectedMannequinData);
        EXPECT_EQ(s->CurSelectedMannequinData->ConfigKey, c.configKey);
        if (record) {
            // Compares the shared pointers, so the controller must hold the very record that was
            // chosen, not an equal copy.
            EXPECT_EQ(s->CurSelectedMannequinData, record);
        }
        // With none chosen this shows that the fresh record was also stored in the manager, not
        // just kept by the controller.
        EXPECT_EQ(s->CurSelectedMannequinData, GameDataManager::Instance()->CurSelectedMannequinData());
        for (const std::string& name : LAYERS) EXPECT_FALSE(layers[name]->sprite) << name;
        EXPECT_TRUE(s->Sprite->sprite) << "the mannequin's own picture stays";
        EXPECT_FALSE(s->Dress_DA->assetData);
        EXPECT_FALSE(s->Dress_DA_s->assetData);
        EXPECT_EQ(s->DressOriginLocalPoses, (std::vector<Vector3>{Vector3(0.5f, 2, -0.1f), Vector3(0.5f, 2, 0.1f)}));
        ASSERT_EQ(s->DressDynamicAssets.size(), 2u);
        EXPECT_EQ(s->DressDynamicAssets[1].Get(), s->Dress_DA_s.Get());
        // The 18 layers group into 11 item types: seven with a second "_s" renderer (14 layers)
        // and four with one (Shoes, Necklace, Earring, Makeup). The order counts too, from Dress
        // at 0 to Makeup at 10.
        ASSERT_EQ(s->SpriteRendererDic.Count(), 11u);
        EXPECT_EQ(s->SpriteRendererDic.At(0).key, ItemType::Dress);
        EXPECT_EQ(s->SpriteRendererDic.At(10).key, ItemType::Makeup);
        EXPECT_EQ(s->SpriteRendererDic.Get(ItemType::Shoes)->size(), 1u);
        EXPECT_EQ((*s->SpriteRendererDic.Get(ItemType::Hair))[1].Get(), layers["Hair_s"]);
        // The frame lets the destruction finish, and the reset below drops the record, so the next
        // case starts from neither.
        Object::Destroy(s->gameObject());
        Frame();
        GameDataManager::Instance()->SetCurSelectedMannequinData(nullptr);
    }
}

TEST_F(P003SceneTest, ScriptsReachEveryFieldAndTheSetUp) {
    P003Scene* s = MakeDressUp();
    ShopScript script;
    script.lua.SetGlobal("dress", s);
    // The script changes the record made by the set-up, then puts an unrelated one in the
    // controller's field only. Calling Awake again must bring back the manager's record,
    // recognised by its key. The two buttons are nil because MakeDressUp leaves them unassigned.
    const LuaCallResult r = script.lua.DoString(R"(
        local record = dress.CurSelectedMannequinData
        assert(record.ConfigKey == "P001:Mannequin:001")
        record.SnapshotPath = "Snapshots/new.png"
        record.Magnificence = 600
        local hair = dress.SpriteRendererDic[GameDataManager.CastNumberToEItemType(6)]
        assert(#hair == 2)
        assert(#dress.DressDynamicAssets == 2 and #dress.DressOriginLocalPoses == 2)
        assert(dress.DecoratableMannequin ~= nil and dress.Dress_DA ~= nil and dress.Makeup ~= nil)
        assert(dress.ComfirmBtn == nil and dress.BackBtn == nil)
        dress.CurSelectedMannequinData = MannequinData()
        dress:Awake()
        assert(dress.CurSelectedMannequinData.ConfigKey == "P001:Mannequin:001", "the set-up takes the chosen record again")
        local made = P003Scene()
        assert(made.Dress == nil)
    )");
    ASSERT_TRUE(r.ok) << r.error << "\n" << r.traceback;
    // The script wrote 600 through the controller's field; reading it from the manager proves that
    // both refer to one record and that the second Awake kept it.
    EXPECT_EQ(GameDataManager::Instance()->CurSelectedMannequinData()->Magnificence, 600);
}

} // namespace

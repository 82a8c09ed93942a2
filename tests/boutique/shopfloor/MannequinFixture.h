#pragma once
// Mannequins on the shop floor with its coin counter, the preferences in a real file (closable unsaved, as a
// killed app leaves them) and the game model loaded from it. A mannequin is built as its template builds it: the
// movable decoration's parts, the eleven item layers (the two dress layers at local (0, 0.5) with their sprite
// sheet components), the node at local (0.5, 0) holding the coin area (a 2 x 1 box at the node's (0, 1.5)), the
// suit label on its panel, the empty hint, the add button and image, and the two reach points.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boutique/model/MannequinData.h"
#include "boutique/shopfloor/Mannequin.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/TextAsset.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "packages/dynamic/DynamicAssetData.h"
#include "tests/boutique/shopfloor/CoinTabFixture.h"
#include "tests/support/TestFiles.h"
#include "toolkit/touch/TouchEventTrigger.h"

namespace shopfloortest {

inline const std::string MANNEQUIN_KEY = "P001:Mannequin:001";
inline const std::string MANNEQUIN_PICTURE = "Pictures/mannequin.png";
inline const Vector3 DRESS_REST(0, 0.5f, -0.1f);
inline const Vector3 NODE_AT(0.5f, 0, 0);
inline const Vector3 COIN_AREA_AT(0, 1.5f, 0);
inline const Vector2 COIN_AREA_SIZE(2, 1);

// Item layers in the order of the item types.
inline const std::vector<std::pair<const char*, Ref<SpriteRenderer> Mannequin::*>> LAYERS = {
    {"Dress", &Mannequin::Dress},         {"Dress_s", &Mannequin::Dress_s},       {"Clothes", &Mannequin::Clothes},
    {"Clothes_s", &Mannequin::Clothes_s}, {"Pants", &Mannequin::Pants},           {"Pants_s", &Mannequin::Pants_s},
    {"Coat", &Mannequin::Coat},           {"Coat_s", &Mannequin::Coat_s},         {"Shoes", &Mannequin::Shoes},
    {"Hair", &Mannequin::Hair},           {"Hair_s", &Mannequin::Hair_s},         {"Headwear", &Mannequin::Headwear},
    {"Headwear_s", &Mannequin::Headwear_s}, {"Handwear", &Mannequin::Handwear},   {"Handwear_s", &Mannequin::Handwear_s},
    {"Necklace", &Mannequin::Necklace},   {"Earring", &Mannequin::Earring},       {"Makeup", &Mannequin::Makeup},
};

class MannequinFixture : public CoinTabFixture {
protected:
    MannequinFixture() {
        OpenStore();
        GameDataManager::Release(); // loaded again from the file
        Model()->CallLuaPlaySoundEffect = [this](const std::string& key) { sounds.push_back(key); };
        RegisterPicture("Pictures/mannequin");
        for (const char* item : {"a0", "a1", "b0", "b1", "c0", "c1", "shoes"}) RegisterPicture(std::string("Pictures/") + item);
    }
    ~MannequinFixture() override { PlayerPrefs::SetStore(nullptr); }

    static GameDataManager* Model() { return GameDataManager::Instance(); }

    void OpenStore() {
        store = std::make_shared<PreferencesStore>();
        ASSERT_TRUE(store->Open(folder / "prefs.sqlite"));
        PlayerPrefs::SetStore(store);
    }
    // Drops what was not saved, as a kill would, and reads the file again into a new model.
    void Kill() {
        store->Close();
        OpenStore();
        GameDataManager::Release();
    }

    // A dress sheet at the relative path: one sprite "dress" of an 8 x 8 picture, trimmed out of a 200 x 100
    // canvas with its centre offset by the given pixels.
    static void RegisterDressSheet(const std::string& relative, Vector2 offset) {
        std::vector<std::uint8_t> rgba(8 * 8 * 4, 255);
        Resources::Register(GAME + relative + "_picture",
                            std::make_shared<TextAsset>("dress_picture", ImageCodec::EncodePng(rgba.data(), 8, 8).value_or("")));
        auto sheet = std::make_shared<DynamicAssetData>();
        sheet->name = "dress_sheet";
        sheet->path = GAME + relative + "_picture.png";
        sheet->trimInfo = std::make_shared<TrimInfo>();
        sheet->trimInfo->originWidth = 200;
        sheet->trimInfo->originHeight = 100;
        sheet->trimInfo->trimRect = Rect(100 + offset.x - 4, 50 + offset.y - 4, 8, 8);
        sheet->Add("dress", Rect(0, 0, 8, 8), "guid-dress");
        Resources::Register(GAME + relative, sheet, DynamicAssetData::KIND);
    }

    Mannequin* MakeMannequin(Vector3 local) {
        return MakeDecoration<Mannequin>(local, MANNEQUIN_KEY, [](Mannequin* m) {
            SceneObject* o = m->gameObject();
            for (const auto& [name, member] : LAYERS) {
                const bool dress = std::string(name).rfind("Dress", 0) == 0;
                SceneObject* layer = Child(o, name, dress ? DRESS_REST : Vector3());
                m->*member = layer->AddComponent<SpriteRenderer>();
            }
            m->Dress_DA = m->Dress->gameObject()->AddComponent<DynamicAsset>();
            m->Dress_DA_s = m->Dress_s->gameObject()->AddComponent<DynamicAsset>();
            SceneObject* node = Child(o, "Node", NODE_AT);
            m->Node = node->transform();
            SceneObject* area = Child(node, "CoinArea", COIN_AREA_AT);
            m->CoinTouchAreaCollider2D = area->AddComponent<BoxCollider2D>();
            m->CoinTouchAreaCollider2D->size = COIN_AREA_SIZE;
            m->CoinTouchArea = TouchEventTrigger::Get(area);
            SceneObject* panel = Child(o, "SuitPanel", Vector3(0, -1.5f, 0));
            m->RemainedSuitCountTxt = Child(panel, "SuitCount")->AddComponent<Text>();
            m->EmptyHint = Child(o, "EmptyHint");
            SceneObject* button = Child(o, "AddDecoBtn");
            button->AddComponent<RectTransform>();
            m->AddDecoBtn = button->AddComponent<Button>();
            m->AddDecoImage = Child(o, "AddDecoImage");
            m->LeftGuestReachPos = Child(o, "LeftReach", Vector3(-3, 0, 0))->transform();
            m->RightGuestReachPos = Child(o, "RightReach", Vector3(3, 0, 0))->transform();
        });
    }

    // A saved mannequin record at the local position, with its outline edges and marker.
    static std::shared_ptr<MannequinData> NewRecord(Vector3 local, int coins = 0, int suits = 10, bool dressed = true) {
        auto record = std::make_shared<MannequinData>();
        record->ConfigKey = MANNEQUIN_KEY;
        record->StarLevel = 1;
        record->LocalPosition = local;
        record->SpriteLeft = Vector3(-1, 0, 0);
        record->SpriteRight = Vector3(1, 0, 0);
        record->IndicationTop = 0;
        record->IndicationBottom = -1;
        record->RemainedSuitCount = suits;
        record->RemainedCoinCount = coins;
        if (dressed) record->DecoConfigKeyDic.Set(GameDataManager::EItemType::Clothes, "P002:Clothes:005");
        record->SaveDataTemporarily();
        record->OldPref = record->Pref;
        return record;
    }

    // A mannequin placed by the scripts from a record, wearing the outfit of the path text.
    Mannequin* PlaceMannequin(const std::shared_ptr<MannequinData>& record,
                              const std::string& outfit = MANNEQUIN_PICTURE + "|P002:Clothes:005#Pictures/a0.png") {
        Mannequin* m = MakeMannequin(record->LocalPosition);
        m->SetSpritePath(outfit);
        m->SetData(record);
        scene->MovableDecorationDic.Set(record, Ref<MovableDecoration>(m));
        return m;
    }

    // The first saved mannequin of the model (a first-run record), given coins and saved so.
    std::shared_ptr<MannequinData> SavedRecordWithCoins(int coins) {
        std::shared_ptr<MannequinData> record = Model()->MannequinDataList.front();
        record->RemainedCoinCount = coins;
        record->SaveDataTemporarily();
        Model()->SaveDecorationData();
        return record;
    }
    // RemainedCoinCount of the first mannequin as the file holds it now.
    static int SavedCoinCount() {
        MannequinData read;
        const std::string text = PlayerPrefs::GetString(GameDataManager::DecorationKey(GameDataManager::EDecorationType::Mannequin), "");
        read.GetDataFromPref(text.substr(0, text.find('#')));
        return read.RemainedCoinCount;
    }

    Vector3 CoinAreaWorld(Mannequin* m) const { return m->CoinTouchAreaCollider2D->transform()->position(); }

    test_support::TempFolder folder{"mannequin"};
    std::shared_ptr<PreferencesStore> store;
};

} // namespace shopfloortest

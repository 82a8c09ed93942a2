// One frame of a shop floor with 40 dressed mannequins in view (their per-frame steps: legality, depth, the
// in-view check, the decorate-mode switch, the empty hint and the suit label) against one frame of 40 objects
// whose component only counts its updates.
// Goal: the mannequin frame at most 2000x the plain one (the first figure measured about 1900x: the plain
// component costs a few nanoseconds, a mannequin some eight microseconds).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/ComparisonReporter.h"
#include "boutique/BoutiqueBindings.h"
#include "boutique/model/MannequinData.h"
#include "boutique/scene/P001Scene.h"
#include "boutique/shopfloor/Mannequin.h"
#include "core/config/SettingReader.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "packages/loading/ResourcesManager.h"

namespace {

constexpr int COUNT = 40;
// The prefix ends in the same folder name that MakeFloor hands to SetGameFolderName, so a relative
// picture path used by a mannequin and the full name registered for it have to agree.
const std::string GAME = "Assets/Game/Boutique/";
const char* const PICTURES[] = {"mannequin", "clothes", "pants", "hair"};

class PlainUpdate : public engine::Component {
public:
    void Update() override { ++updates; }
    long updates = 0;
};

// The local position is set after the parenting, so it counts from the parent; callers that pass
// none get the vector's default value.
engine::SceneObject* Child(engine::SceneObject* parent, const std::string& name, engine::Vector3 local = {}) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->SetParent(parent, false);
    o->transform()->SetLocalPosition(local);
    return o;
}

// Answers the first mannequin.
Mannequin* MakeFloor() {
    // Types, the settings asset, the game folder name and the pictures are all set up before the
    // first scene object is created, so nothing built below runs ahead of what it looks up.
    RegisterBoutiqueTypes();
    engine::Resources::Register("SettingAsset",
                                std::make_shared<engine::DataAsset>("SettingAsset", nlohmann::ordered_json::parse(R"({"GameName": "Bench"})")));
    ResourcesManager::SetGameFolderName("Boutique");
    auto texture = std::make_shared<engine::Texture2D>(8, 8);
    // One 8x8 texture is shared by the four sprites, which keeps picture content out of the
    // measured differences.
    for (const char* p : PICTURES)
        engine::Resources::Register(GAME + "Pictures/" + p,
                                    engine::Sprite::Create(texture, engine::Rect(0, 0, 8, 8), engine::Vector2(0.5f, 0.5f), 8), "Sprite");
    engine::SceneObject* base = engine::SceneObject::Create(P001Scene::SCENE_OBJECT_NAME);
    // The base stays inactive until its four drag borders and the pool are assigned, so activation
    // finds them in place. Each mannequin below is built the same way.
    base->SetActive(false);
    auto* scene = base->AddComponent<P001Scene>();
    scene->DragAreaTop = Child(base, "Top", engine::Vector3(0, 2, 0))->transform();
    scene->DragAreaBottom = Child(base, "Bottom", engine::Vector3(0, -4, 0))->transform();
    scene->DragAreaLeft = Child(base, "Left", engine::Vector3(-8, 0, 0))->transform();
    scene->DragAreaRight = Child(base, "Right", engine::Vector3(8, 0, 0))->transform();
    scene->MovableDecorationPool = Child(base, "Pool")->transform();
    base->SetActive(true);
    Mannequin* first = nullptr;
    for (int i = 0; i < COUNT; ++i) {
        engine::SceneObject* o = engine::SceneObject::Create("Mannequin");
        o->SetActive(false);
        o->SetParent(scene->MovableDecorationPool->gameObject(), false);
        auto* m = o->AddComponent<Mannequin>();
        if (!first) first = m;
        m->Sprite = Child(o, "Sprite")->AddComponent<engine::SpriteRenderer>();
        // The eighteen layers each get a renderer of their own, in one loop over pointers to the
        // members, so a newly added layer of Mannequin has to be listed here too.
        for (engine::Ref<engine::SpriteRenderer>* layer : {&m->Dress, &m->Dress_s, &m->Clothes, &m->Clothes_s, &m->Pants,
                                                           &m->Pants_s, &m->Coat, &m->Coat_s, &m->Shoes, &m->Hair, &m->Hair_s,
                                                           &m->Headwear, &m->Headwear_s, &m->Handwear, &m->Handwear_s,
                                                           &m->Necklace, &m->Earring, &m->Makeup})
            *layer = Child(o, "Layer")->AddComponent<engine::SpriteRenderer>();
        engine::SceneObject* node = Child(o, "Node");
        m->Node = node->transform();
        m->CoinTouchAreaCollider2D = Child(node, "CoinArea", engine::Vector3(0, 1.5f, 0))->AddComponent<engine::BoxCollider2D>();
        m->RemainedSuitCountTxt = Child(Child(o, "Panel"), "Suits")->AddComponent<engine::Text>();
        m->EmptyHint = Child(o, "EmptyHint");
        m->AddDecoImage = Child(o, "AddDecoImage");
        o->SetActive(true);
        auto record = std::make_shared<MannequinData>();
        record->ConfigKey = "P001:Mannequin:001";
        // Places run evenly from x = -7 to x = 7, a step of 14/39 or about 0.36, while y cycles
        // through -1, -0.5, 0 and 0.5. Mannequin 1 stands at about (-6.64, -0.5). All of them lie
        // inside the borders set above (x from -8 to 8, y from -4 to 2). Dividing by COUNT - 1
        // needs a COUNT above one.
        record->LocalPosition = engine::Vector3(-7.0f + 14.0f * i / (COUNT - 1), -1.0f + (i % 4) * 0.5f, 0);
        record->SpriteLeft = engine::Vector3(-1, 0, 0);
        record->SpriteRight = engine::Vector3(1, 0, 0);
        record->IndicationBottom = -1;
        record->RemainedSuitCount = 7;
        record->DecoConfigKeyDic.Set(GameDataManager::EItemType::Clothes, "P002:Clothes:005");
        // Entries are separated by '|'; the first is a bare picture path, the others put a config
        // key before '#'. The paths name the same four pictures as PICTURES, with a .png ending
        // that the registered names lack.
        m->SetSpritePath("Pictures/mannequin.png|P002:Clothes:005#Pictures/clothes.png|P002:Pants:001#Pictures/pants.png"
                         "|P002:Hair:001#Pictures/hair.png");
        // The record goes in last, when the object is active, its parts are wired and its sprite
        // path is set.
        m->SetData(record);
    }
    return first;
}

// The library may call this function several times, to settle the iteration count and for the
// repetitions; each call builds its own runtime and floor, and none of that setup is timed.
void MannequinFrame(benchmark::State& state) {
    engine::Runtime runtime;
    Mannequin* first = MakeFloor();
    for (int i = 0; i < 30; ++i) runtime.Step(1.0f / 60); // every outfit loaded
    for (auto _ : state) runtime.Step(1.0f / 60);
    // Every mannequin was given the same sprite path, so the first one stands for all. Without
    // this check a floor still waiting for its pictures would give a figure for a different kind
    // of frame.
    if (!first || first->IsLoadedSprites != MovableDecoration::ELoadSpriteStatus::Loaded)
        state.SkipWithError("the mannequins did not load their outfits");
    // The next call registers a new SettingAsset, so values cached from this one are dropped here.
    SettingReader::ResetCache();
}

void PlainFrame(benchmark::State& state) {
    engine::Runtime runtime;
    PlainUpdate* last = nullptr;
    for (int i = 0; i < COUNT; ++i) last = engine::SceneObject::Create("Plain")->AddComponent<PlainUpdate>();
    for (auto _ : state) runtime.Step(1.0f / 60);
    // Reading a counter after the loop keeps the updates observable to the optimizer.
    benchmark::DoNotOptimize(last->updates);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::Log::SetConsoleEcho(false);
    benchmark::RegisterBenchmark("MannequinFrame", MannequinFrame)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("PlainFrame", PlainFrame)->Repetitions(5)->ReportAggregatesOnly(true);
    // The two names must match the registered ones exactly, because the ratio is looked up by
    // name; COUNT fills the %d in the text.
    benchsupport::RunAndPrintTimeRatio(
        "MannequinFrame", "PlainFrame",
        "a frame of %d mannequins in view: ratio mannequins / plain updates = %.2f (goal: at most 2000)\n", COUNT);
    return 0;
}

/*
 * Runs one mannequin: its outfit pictures, its coins and the record behind them. SetSpritePath
 * parses the outfit into path lists, DynamicallySetSprite starts or drops the pictures, and queued
 * LoadType calls request them until WaitForOutfit sees that all have settled. BuildLayers has to
 * run before paths are parsed or loaded, because both look types up in spriteRendererDic. A
 * generation number shared by the loading steps tells late answers from current ones. SetData
 * takes over a record and asks CoinTab for its unpaid-out coins; CollectCoin takes them away,
 * lowers the record's count and saves it.
 */
#include "boutique/shopfloor/Mannequin.h"
#include "engine/lua/ClassBuilder.h"

#include <algorithm>

#include "boutique/decoration/DecorationTool.h"
#include "boutique/decoration/LoadFailure.h"
#include "boutique/scene/P001Scene.h"
#include "boutique/shopfloor/Coin.h"
#include "boutique/shopfloor/CoinTab.h"
#include "core/services/FrameActionScheduler.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/lua/LiveInterpreters.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "packages/dynamic/DynamicAssetData.h"
#include "packages/loading/ResourcesManager.h"
#include "toolkit/touch/TouchEventTrigger.h"

namespace {
using EItemType = GameDataManager::EItemType;

// Keeps empty fields and returns at least one part, even for empty text, so callers may use
// front() unchecked. "a||b" split at '|' gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// The second ':' field of an item key ("P002:Clothes:005" -> "Clothes"); false when the key has none.
bool TypeNameOf(const std::string& key, std::string& name) {
    const std::size_t first = key.find(':');
    if (first == std::string::npos) return false;
    const std::size_t second = key.find(':', first + 1);
    // In "P002:Clothes:005" the colons are at 4 and 12, so 12 - 4 - 1 = 7 characters are taken.
    // Without a second colon the rest of the key is the name.
    name = key.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return true;
}
} // namespace

// ---------------------------------------------------------------- set-up

void Mannequin::BuildLayers() {
    // The lists hold copies of the references, so a layer field assigned later is not seen until
    // this runs again. The number of layers per type is also the limit on pictures SetSpritePath
    // accepts. Dress must stay in the map: other methods dereference its entry without a check.
    spriteRendererDic.Clear();
    spriteRendererDic.Set(EItemType::Dress, {Dress, Dress_s});
    spriteRendererDic.Set(EItemType::Clothes, {Clothes, Clothes_s});
    spriteRendererDic.Set(EItemType::Pants, {Pants, Pants_s});
    spriteRendererDic.Set(EItemType::Coat, {Coat, Coat_s});
    spriteRendererDic.Set(EItemType::Shoes, {Shoes});
    spriteRendererDic.Set(EItemType::Hair, {Hair, Hair_s});
    spriteRendererDic.Set(EItemType::Headwear, {Headwear, Headwear_s});
    spriteRendererDic.Set(EItemType::Handwear, {Handwear, Handwear_s});
    spriteRendererDic.Set(EItemType::Necklace, {Necklace});
    spriteRendererDic.Set(EItemType::Earring, {Earring});
    spriteRendererDic.Set(EItemType::Makeup, {Makeup});
}

void Mannequin::BeginAwake() {
    BuildLayers();
    // Index 0 is the main dress layer and 1 the "_s" one, here, in the Dress layers and in
    // DressOriginLocalPoses; the three are read with the same index, so their order has to agree.
    dressDynamicAssets = {Dress_DA, Dress_DA_s};
    const Layers& dress = *spriteRendererDic.Get(EItemType::Dress);
    // Taken before any dress sheet is shown, because PutDressSheet moves these layers and measures
    // from the positions stored here.
    for (std::size_t j = 0; j < dress.size() && j < DressOriginLocalPoses.size(); ++j)
        if (engine::SpriteRenderer* layer = dress[j].Get()) DressOriginLocalPoses[j] = layer->transform()->localPosition();
    // The base's set-up reaches this class's touch events through the virtual step.
    MovableDecoration::BeginAwake();
    ClearAllLayers();
}

void Mannequin::SetDecorationTouchEvents() {
    MovableDecoration::SetDecorationTouchEvents();
    if (TouchEventTrigger* area = CoinTouchArea.Get()) {
        // The trigger keeps this handler, so it holds a reference that can turn null instead of a
        // bare pointer to the mannequin.
        engine::Ref<Mannequin> self(this);
        area->onClick = [self](engine::SceneObject*, TouchEventData) {
            if (Mannequin* m = self.Get()) m->OnCoinAreaClick();
        };
    }
}

void Mannequin::OnCoinAreaClick() {
    if (!GameDataManager::Instance()->IsDecorating) CollectCoin(true);
}

void Mannequin::SetSpritePath(const std::string& path) {
    const std::vector<std::string> parts = Split(path, '|');
    // The first part is the main picture and has no item key. For "main|P002:Clothes:005#a#b" the
    // loop then sees one part, whose pieces are the key, "a" and "b"; Clothes ends up with the
    // list "a", "b".
    m_mainSpritePath = parts.front();
    // The old outfit is forgotten before the new one is read, so a type absent from the new text
    // has no list, and LoadType clears its layers.
    ExistedDecoSpritePathDic.Clear();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::vector<std::string> pieces = Split(parts[i], '#');
        std::string typeName;
        if (!TypeNameOf(pieces.front(), typeName)) {
            engine::Log::Error("Mannequin outfit part without an item type, skipped: " + parts[i]);
            continue;
        }
        const EItemType type = GameDataManager::GetEItemTypeByString(typeName);
        const Layers* layers = spriteRendererDic.Get(type);
        if (!layers) {
            engine::Log::Error("Mannequin outfit part of no item type with layers, skipped: " + parts[i]);
            continue;
        }
        // With the key removed, index j of the list is the picture for layer j. For a type with
        // one layer, such as Shoes, "#a#b" keeps only "a".
        pieces.erase(pieces.begin());
        if (pieces.size() > layers->size()) {
            engine::Log::Error("Mannequin outfit part with more pictures than layers, the rest skipped: " + parts[i]);
            pieces.resize(layers->size());
        }
        ExistedDecoSpritePathDic.Set(type, std::move(pieces));
    }
}

// ---------------------------------------------------------------- placing

void Mannequin::SetData(std::shared_ptr<Record> record) {
    auto mannequin = std::dynamic_pointer_cast<::MannequinData>(record);
    // A record of another kind leaves the mannequin exactly as it was, including the flags set at
    // the end.
    if (!mannequin) return;
    // ActiveRecord and MannequinRecord return this pointer, so base steps called from here on read
    // the new record.
    MannequinData = mannequin;
    Type = TypeOfConfigKey(mannequin->ConfigKey);
    transform()->SetLocalPosition(mannequin->LocalPosition);
    if (engine::Transform* left = LeftGuestReachPos.Get()) left->SetLocalPosition(mannequin->LeftGuestReachPos);
    if (engine::Transform* right = RightGuestReachPos.Get()) right->SetLocalPosition(mannequin->RightGuestReachPos);
    lastDragEndLocalPos = mannequin->LocalPosition;
    CalculateScaleByLocalPos();
    ::P001Scene* scene = P001Scene.Get();
    ::CoinTab* tab = scene ? scene->CoinTab.Get() : nullptr;
    if (tab && mannequin->RemainedCoinCount > 0) {
        const engine::Vector3 node = Node ? Node->localPosition() : engine::Vector3();
        engine::Vector3 area;
        engine::Vector2 size;
        if (engine::BoxCollider2D* box = CoinTouchAreaCollider2D.Get()) {
            area = box->transform()->localPosition();
            size = box->size;
        }
        // The lower left quarter of the touch box, in the space of the mannequin that becomes the
        // coins' parent; hence the node's offset is added to the box's. With the node at 0, the
        // box centre at (1, 2) and a size of 4 x 2, x runs from -1 to 1 and y from 1 to 2. Without
        // a box the area shrinks to the node's position.
        const engine::Rect lowerLeft(node.x + area.x - size.x / 2, node.y + area.y - size.y / 2, size.x / 2, size.y / 2);
        engine::Ref<Mannequin> self(this);
        // The coins arrive once all requests have settled, possibly after the mannequin is gone.
        // They are appended, so coins already in the list stay.
        tab->CreateCoin(transform(), mannequin->RemainedCoinCount, lowerLeft, [self](CoinTab::CoinRefs coins) {
            if (Mannequin* m = self.Get()) m->CoinList.insert(m->CoinList.end(), coins.begin(), coins.end());
        });
    }
    IsCreated = true;
    IsResolvedIlegal = true;
    IsSetted = true;
}

void Mannequin::CreateData(int starLevel, const std::string& configKey, const std::string& mainSpritePath) {
    m_mainSpritePath = mainSpritePath;
    // The factory copies the guest positions from the scene into the new record, the reverse of
    // what SetData does. The same record is kept in MannequinData and returned, so both sides work
    // on one object.
    PlaceNew(starLevel, configKey, [this] {
        auto record = std::make_shared<::MannequinData>();
        if (engine::Transform* left = LeftGuestReachPos.Get()) record->LeftGuestReachPos = left->localPosition();
        if (engine::Transform* right = RightGuestReachPos.Get()) record->RightGuestReachPos = right->localPosition();
        MannequinData = record;
        return record;
    });
}

// ---------------------------------------------------------------- the tool

void Mannequin::ManuallySelectThis() {
    DecorationTool* tool = Tool();
    // Taking the tool again for its present target, or while it is locked, is a no-op.
    if (!tool || tool->Target.Get() == this || tool->IsLock) return;
    TakeTool();
}

void Mannequin::OnToolEnterCallback() {
    if (!IsLegal) return;
    // The record is selected before the callback runs, so whatever the callback starts can already
    // find it in the model.
    GameDataManager::Instance()->SetCurSelectedMannequinData(MannequinData);
    if (OnEnterMannequin) OnEnterMannequin();
}

void Mannequin::OnToolDeleteCallback() {
    Lock();
    gameObject()->SetActive(false);
    if (DecorationTool* tool = Tool()) {
        tool->Unlock();
        tool->ResetDecorationTool();
    }
    if (::P001Scene* scene = P001Scene.Get(); scene && MannequinData) scene->MovableDecorationDic.Remove(MannequinData);
    // Collected without flights because the object is destroyed below: the steps of an animated
    // collection would find no mannequin and leave their coins uncounted. It runs while
    // MannequinData is still at hand for the save.
    CollectCoin(false);
    GameDataManager::Instance()->RemoveMovableDecoration(this);
    engine::Object::Destroy(gameObject());
}

// ---------------------------------------------------------------- coins

void Mannequin::CollectCoin(bool withAnime) {
    // Coins destroyed elsewhere leave null references; they are dropped first because the loop
    // below dereferences each entry without a check.
    std::erase_if(CoinList, [](const engine::Ref<Coin>& c) { return c.IsNull(); });
    if (CoinList.empty()) return;
    if (!withAnime) {
        for (const engine::Ref<Coin>& coin : CoinList) {
            coin->CollectCoin(false);
            if (MannequinData) --MannequinData->RemainedCoinCount;
        }
        // One save covers the whole batch, after the count has gone down by one for each coin.
        SaveRecord();
        return;
    }
    engine::Ref<Mannequin> self(this);
    // Shared by the steps and the closing callback, so the latter knows which coins this very
    // collection took, not those of another tap.
    auto flying = std::make_shared<std::vector<engine::Ref<Coin>>>();
    auto sequence = engine::Tweens::NewSequence();
    const std::size_t steps = CoinList.size();
    // One step per coin present now, 0.05 s apart: four coins leave at 0, 0.05, 0.10 and 0.15 s,
    // and the closing callback runs at 0.20 s.
    for (std::size_t i = 0; i < steps; ++i) {
        // A step that finds no coin (another collection took it) lowers nothing.
        sequence->AppendCallback([self, flying] {
            Mannequin* m = self.Get();
            if (!m) return;
            std::erase_if(m->CoinList, [](const engine::Ref<Coin>& c) { return c.IsNull(); });
            if (m->CoinList.empty()) return;
            // The step takes whatever coin is first at that moment rather than one chosen in
            // advance. Removing it from the list at once means that a second tap during the
            // sequence cannot collect the same coin twice.
            engine::Ref<Coin> coin = m->CoinList.front();
            coin->CollectCoin(true);
            m->CoinList.erase(m->CoinList.begin());
            if (m->MannequinData) --m->MannequinData->RemainedCoinCount;
            flying->push_back(coin);
        });
        sequence->AppendInterval(COIN_COLLECT_INTERVAL);
    }
    sequence->AppendCallback([self, flying] {
        // The list is passed by value, so the routine owns its copy for as long as it waits. A
        // collection that got no coins saves nothing.
        if (Mannequin* m = self.Get(); m && !flying->empty()) m->StartRoutine(m->SaveAfterArrivals(*flying));
    });
    sequence->SetTarget(gameObject());
}

// The lowered count is written only once the credits are: a kill in between loses no coin.
engine::Routine Mannequin::SaveAfterArrivals(std::vector<engine::Ref<Coin>> flying) {
    for (;;) {
        const bool inFlight = std::any_of(flying.begin(), flying.end(), [](const engine::Ref<Coin>& c) {
            // A coin that is gone or about to be destroyed no longer counts as flying; otherwise
            // the wait might never end. The test precedes the first wait, so flights already over
            // are saved without a further frame.
            return c.Get() && !c->IsDestroyRequested() && c->IsFlyTweenerPlaying;
        });
        if (!inFlight) break;
        co_await engine::NextFrame{};
    }
    SaveRecord();
}

void Mannequin::SaveRecord() {
    if (MannequinData) MannequinData->SaveDataTemporarily();
    GameDataManager::Instance()->SaveDecorationData();
}

// ---------------------------------------------------------------- outfit pictures

std::string Mannequin::LoadQueueName() const {
    // The instance id gives each mannequin a queue of its own, so clearing one does not cancel
    // another's loading.
    return LOAD_QUEUE_PREFIX + std::to_string(gameObject()->GetInstanceID());
}

void Mannequin::ClearLoadQueue() {
    // The scheduler is known only after the first outfit load and is held weakly; before that, or
    // once it is gone, there is nothing to clear.
    if (std::shared_ptr<FrameActionScheduler> scheduler = m_scheduler.lock()) scheduler->ClearQueue(LoadQueueName());
}

void Mannequin::ClearLayers(EItemType type) {
    const Layers* layers = spriteRendererDic.Get(type);
    if (!layers) return;
    for (std::size_t j = 0; j < layers->size(); ++j) {
        // Only the dress has sheets besides its sprites, so both are released for it; the other
        // types just lose the sprite.
        if (type == EItemType::Dress && j < dressDynamicAssets.size())
            if (DynamicAsset* sheet = dressDynamicAssets[j].Get()) sheet->assetData = nullptr;
        if (engine::SpriteRenderer* layer = (*layers)[j].Get()) layer->sprite = nullptr;
    }
}

void Mannequin::ClearAllLayers() {
    for (const auto& entry : spriteRendererDic) ClearLayers(entry.key);
}

void Mannequin::GuestBuyRemoveAllDecoSprites() { ClearAllLayers(); }

std::size_t Mannequin::PathCount() const {
    std::size_t n = 0;
    // Counts pictures, not item types: two for Clothes and one for Shoes give 3, the number
    // WaitForOutfit expects to settle.
    for (const auto& entry : ExistedDecoSpritePathDic) n += entry.value.size();
    return n;
}

void Mannequin::LoadExistedDecoSprites() {
    ClearLoadQueue();
    LoadedExitedDecoCount = 0;
    m_settled = 0;
    // From here on, answers to an earlier load carry an old number and are ignored, so they cannot
    // disturb the counters just reset.
    const int generation = ++m_generation;
    std::shared_ptr<FrameActionScheduler> scheduler = FrameActionScheduler::SharedInstance();
    m_scheduler = scheduler;
    engine::Ref<Mannequin> self(this);
    // Every type with layers is queued, not just those with paths, because LoadType also clears
    // the layers of a type the outfit lacks.
    for (const auto& entry : spriteRendererDic) {
        const EItemType type = entry.key;
        scheduler->QueueAction(LoadQueueName(), [self, type, generation] {
            if (Mannequin* m = self.Get()) m->LoadType(type, generation);
        });
    }
    // With no pictures to wait for, the status is final at once, although the queued clearing
    // still has to run.
    if (PathCount() == 0) IsLoadedSprites = ELoadSpriteStatus::Loaded;
    else StartRoutine(WaitForOutfit(generation));
}

void Mannequin::LoadType(EItemType type, int generation) {
    if (generation != m_generation) return;
    const std::vector<std::string>* paths = ExistedDecoSpritePathDic.Get(type);
    if (!paths) {
        ClearLayers(type);
        return;
    }
    const Layers& layers = *spriteRendererDic.Get(type);
    engine::Ref<Mannequin> self(this);
    for (std::size_t j = 0; j < paths->size(); ++j) {
        // Copied because the answer may come after the path lists have been replaced, and the
        // error log still needs the text.
        const std::string path = (*paths)[j];
        const bool dress = type == EItemType::Dress;
        const engine::Ref<engine::SpriteRenderer> layer = j < layers.size() ? layers[j] : engine::Ref<engine::SpriteRenderer>();
        ResourcesManager::LoadByRelativePathPromise(std::string(dress ? DynamicAssetData::KIND : "Sprite"), path, nullptr)
            .Done(
                [self, generation, dress, j, layer, path](const std::shared_ptr<engine::Object>& loaded) {
                    Mannequin* m = self.Get();
                    // Checked before any layer is touched, so a picture of a dropped or replaced
                    // outfit does not show up late.
                    if (!m || generation != m->m_generation) return;
                    if (!dress) {
                        ShowLoaded(layer, loaded);
                        m->SettleOne(generation, true);
                    } else if (std::dynamic_pointer_cast<DynamicAssetData>(loaded)) {
                        m->PutDressSheet(static_cast<int>(j), loaded);
                        m->SettleOne(generation, true);
                    } else {
                        // An object of the wrong kind settles as a failure; if it were not
                        // counted, WaitForOutfit would keep waiting for it.
                        LogLoadFailure(path, "not a sprite sheet description");
                        m->SettleOne(generation, false);
                    }
                },
                [self, generation, path](const engine::PromiseError& e) {
                    LogLoadFailure(path, e.message());
                    if (Mannequin* m = self.Get()) m->SettleOne(generation, false);
                });
    }
}

void Mannequin::PutDressSheet(int j, const std::shared_ptr<engine::Object>& loaded) {
    // The caller has already checked that the object is a DynamicAssetData, and the sheet is used
    // below without a null check.
    auto sheet = std::dynamic_pointer_cast<DynamicAssetData>(loaded);
    DynamicAsset* asset = j < static_cast<int>(dressDynamicAssets.size()) ? dressDynamicAssets[j].Get() : nullptr;
    if (asset) {
        asset->SetDynamicAssetData(sheet);
        if (!sheet->sprites.empty() && sheet->sprites.front()) asset->SetSpriteName(sheet->sprites.front()->name);
        asset->LoadTexture(true);
    }
    const Layers& dress = *spriteRendererDic.Get(EItemType::Dress);
    engine::SpriteRenderer* layer = j < static_cast<int>(dress.size()) ? dress[j].Get() : nullptr;
    if (!layer) return;
    // A sheet without trim data gives a zero offset, which puts the layer back at its rest
    // position.
    const engine::Vector2 offset = sheet->trimInfo ? sheet->trimInfo->GetCenterOffset() : engine::Vector2();
    const engine::Vector3 rest = DressOriginLocalPoses[static_cast<std::size_t>(j)];
    // Measured from the stored rest position, not the current one, so repeated loads do not add
    // up. With a rest x of 1.0 and an offset of 50 pixels, x becomes 1.0 + 50 / 100 = 1.5. The
    // depth is kept as it is.
    layer->transform()->SetLocalPosition(engine::Vector3(rest.x + offset.x / TRIM_PIXELS_PER_UNIT,
                                                         rest.y + offset.y / TRIM_PIXELS_PER_UNIT,
                                                         layer->transform()->localPosition().z));
}

// A failed picture settles too, so the mannequin reaches Loaded and tries again on its next visit.
void Mannequin::SettleOne(int generation, bool loaded) {
    if (generation != m_generation) return;
    // If one picture of three fails, this count ends at 2 while m_settled reaches 3.
    if (loaded) ++LoadedExitedDecoCount;
    ++m_settled;
}

engine::Routine Mannequin::WaitForOutfit(int generation) {
    for (;;) {
        // Tested before the counter on every frame, since m_settled belongs to the newest load. An
        // outdated wait ends without changing the status.
        if (generation != m_generation) co_return;
        if (m_settled >= PathCount()) break;
        co_await engine::NextFrame{};
    }
    IsLoadedSprites = ELoadSpriteStatus::Loaded;
}

void Mannequin::DynamicallySetSprite(bool load) {
    if (load) {
        if (IsLoadedSprites != ELoadSpriteStatus::NotLoaded) return;
        // Set before the load starts: with an empty outfit LoadExistedDecoSprites sets Loaded
        // directly, and a later assignment would overwrite that.
        IsLoadedSprites = ELoadSpriteStatus::Loading;
        LoadMainSprite([this] { ApplyOutlineOnce(); });
        LoadExistedDecoSprites();
        return;
    }
    // A request to drop the pictures is ignored while they are still loading; it takes effect only
    // when asked again after Loaded.
    if (IsLoadedSprites != ELoadSpriteStatus::Loaded) return;
    ClearLoadQueue();
    ++m_generation; // answers still on their way are dropped
    if (engine::SpriteRenderer* sprite = Sprite.Get()) sprite->sprite = nullptr;
    ClearAllLayers();
    IsLoadedSprites = ELoadSpriteStatus::NotLoaded;
    // Comes after the sprites are released, since assets still referenced by a layer would not
    // count as unused.
    engine::Resources::UnloadUnusedAssets();
    engine::Runtime::Get().Service<engine::lua::LiveInterpreters>().FullCollect();
}

// ---------------------------------------------------------------- per frame

void Mannequin::ApplyDecorateMode() {
    const bool decorating = GameDataManager::Instance()->IsDecorating;
    // The label's parent is switched, so the panel around the text disappears along with it.
    if (engine::Text* label = RemainedSuitCountTxt.Get())
        if (engine::Transform* panel = label->transform()->parent()) panel->gameObject()->SetActive(!decorating);
    if (TouchEventTrigger* area = CoinTouchArea.Get()) area->SetEnabled(!decorating);
    if (engine::BoxCollider2D* box = CoinTouchAreaCollider2D.Get()) box->SetEnabled(!decorating);
}

// Sets the mode once before the first Update, so the coin area and the suit panel do not start in
// the wrong state.
void Mannequin::Start() { ApplyDecorateMode(); }

void Mannequin::Update() {
    MovableDecoration::Update();
    ApplyDecorateMode();
    // The decorate mode is applied even without a record; the hints and the suit count need one
    // and otherwise stay as they are.
    if (!MannequinData) return;
    const bool empty = MannequinData->DecoConfigKeyDic.Empty();
    if (engine::SceneObject* hint = EmptyHint.Get()) hint->SetActive(empty);
    if (engine::Button* button = AddDecoBtn.Get()) button->gameObject()->SetActive(empty);
    if (engine::SceneObject* image = AddDecoImage.Get()) image->SetActive(empty);
    if (engine::Text* label = RemainedSuitCountTxt.Get())
        label->SetText(std::to_string(MannequinData->RemainedSuitCount) + "/" +
                       std::to_string(::MannequinData::MaxSuitCount));
}

void Mannequin::OnDestroy() {
    // Done before the base's teardown, because the queue name is built from the game object's id.
    ClearLoadQueue();
    MovableDecoration::OnDestroy();
}

void Mannequin::Bind(engine::lua::ClassBuilder<Mannequin>& c) {
    using M = Mannequin;
    c.Base<MovableDecoration>();
    // An instance made from a script gets a new scene object of its own, with the component
    // attached.
    c.Constructor([] { return engine::SceneObject::Create("Mannequin")->AddComponent<M>(); });
    c.Method("SetSpritePath", [](M& m, const std::string& path) { m.SetSpritePath(path); });
    c.Method("CreateData", [](M& m, int starLevel, const std::string& configKey, const std::string& mainSpritePath) {
        m.CreateData(starLevel, configKey, mainSpritePath);
    });
    c.Method("SetData", [](M& m, std::shared_ptr<Record> record) { m.SetData(std::move(record)); });
    c.Method("ManuallySelectThis", &M::ManuallySelectThis);
    c.Method("CollectCoin", &M::CollectCoin);
    c.Method("LoadExistedDecoSprites", &M::LoadExistedDecoSprites);
    c.Method("GuestBuyRemoveAllDecoSprites", &M::GuestBuyRemoveAllDecoSprites);
    c.Field("OnEnterMannequin", &M::OnEnterMannequin);
    c.Field("Dress", &M::Dress);
    c.Field("Dress_s", &M::Dress_s);
    c.Field("Dress_DA", &M::Dress_DA);
    c.Field("Dress_DA_s", &M::Dress_DA_s);
    c.Field("Clothes", &M::Clothes);
    c.Field("Clothes_s", &M::Clothes_s);
    c.Field("Pants", &M::Pants);
    c.Field("Pants_s", &M::Pants_s);
    c.Field("Coat", &M::Coat);
    c.Field("Coat_s", &M::Coat_s);
    c.Field("Shoes", &M::Shoes);
    c.Field("Hair", &M::Hair);
    c.Field("Hair_s", &M::Hair_s);
    c.Field("Headwear", &M::Headwear);
    c.Field("Headwear_s", &M::Headwear_s);
    c.Field("Handwear", &M::Handwear);
    c.Field("Handwear_s", &M::Handwear_s);
    c.Field("Necklace", &M::Necklace);
    c.Field("Earring", &M::Earring);
    c.Field("Makeup", &M::Makeup);
    c.Field("RemainedSuitCountTxt", &M::RemainedSuitCountTxt);
    c.Field("EmptyHint", &M::EmptyHint);
    c.Field("AddDecoBtn", &M::AddDecoBtn);
    c.Field("AddDecoImage", &M::AddDecoImage);
    c.Field("LeftGuestReachPos", &M::LeftGuestReachPos);
    c.Field("RightGuestReachPos", &M::RightGuestReachPos);
    // The stored dress positions, path lists, coins, record and loaded count are open to scripts
    // here but are not among the fields VisitFields goes through.
    c.Field("DressOriginLocalPoses", &M::DressOriginLocalPoses);
    c.Field("CoinTouchAreaCollider2D", &M::CoinTouchAreaCollider2D);
    c.Field("CoinTouchArea", &M::CoinTouchArea);
    c.Field("ExistedDecoSpritePathDic", &M::ExistedDecoSpritePathDic);
    c.Field("CoinList", &M::CoinList);
    c.Field("MannequinData", &M::MannequinData);
    c.Field("LoadedExitedDecoCount", &M::LoadedExitedDecoCount);
}

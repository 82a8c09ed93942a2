/*
 * Controls the shop floor from set-up to sale. SetUp indexes the anchor nodes, then starts loading
 * the decoration tool that goes under one of them. Update either clears customers away while the
 * player decorates or runs a timer that loads a customer template, places a copy and gives it a
 * mannequin to buy from; the customer's callback then leads to SettleSale, which updates and saves
 * the mannequin's record. Loads and sales finish through callbacks, so these hold Ref handles and
 * check them before touching the scene or a mannequin.
 */
#include "boutique/scene/P001Scene.h"
#include "engine/lua/MapView.h"
#include "engine/lua/ClassBuilder.h"

#include "boutique/decoration/CustomScrollRect.h"
#include "boutique/shopfloor/CoinTab.h"
#include "boutique/decoration/Decoration.h"
#include "boutique/decoration/DecorationTool.h"
#include "boutique/decoration/LoadFailure.h"
#include "boutique/decoration/MovableDecoration.h"
#include "boutique/story/StoryGuest.h"
#include "boutique/shopfloor/NormalGuest.h"
#include "boutique/shopfloor/NormalGuestData.h"
#include "boutique/model/GameDataManager.h"
#include "boutique/model/MannequinData.h"
#include "boutique/shopfloor/Mannequin.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Template.h"
#include "packages/loading/ResourcesManager.h"

std::string P001Scene::InnerNodeName(int i) {
    static const char* const NAMES[] = {"Screen_Left",    "Screen_Right",    "Screen_Top",
                                        "Screen_Bottom",  "Screen_Center",   "Screen_TopLeft",
                                        "Screen_TopRight", "Screen_BottomLeft", "Screen_BottomRight"};
    // The names stand in the order of EUINodeInnerNodeType, since FillNodes casts the same index
    // to that enumeration; reordering one means reordering the other.
    return i >= 0 && i < 9 ? NAMES[i] : std::to_string(i);
}

void P001Scene::Awake() { SetUp(); }

void P001Scene::SetUp() {
    if (CustomScrollRect* view = ScrollRect.Get()) view->FollowScrollViewObjects = FollowScrollViewObjects;
    // Must run before the load below, whose callback looks up the Screen_Center node in UINodeDic.
    GetUINode();
    engine::Ref<P001Scene> self(this);
    const std::string path = DECORATION_TOOL_PATH;
    ResourcesManager::LoadByRelativePathPromise(std::string(engine::Template::KIND), path, nullptr)
        .Done(
            [self](const std::shared_ptr<engine::Object>& loaded) {
                P001Scene* scene = self.Get();
                auto original = std::dynamic_pointer_cast<engine::Template>(loaded);
                // The scene may be gone by the time the load finishes, and a loaded object of
                // another type is ignored.
                if (!scene || !original) return;
                const NodeMap* game = scene->UINodeDic.Get(EUINodeType::GameUI);
                const engine::Ref<engine::Transform>* centre =
                    game ? game->Get(EUINodeInnerNodeType::Screen_Center) : nullptr;
                // Without a centre node the parent is null, and the tool is still instantiated.
                engine::SceneObject* parent = centre && *centre ? (*centre)->gameObject() : nullptr;
                engine::SceneObject* copy = engine::Instantiate(*original, parent, false);
                scene->DecorationTool = copy->GetComponent<::DecorationTool>();
                if (::DecorationTool* tool = scene->DecorationTool.Get()) tool->Hide();
            },
            [path](const engine::PromiseError& e) { LogLoadFailure(path, e.message()); });
    if (CustomScrollRect* view = ScrollRect.Get()) {
        view->OnClickDown = [self] {
            // The tool is looked up at each press rather than captured, because it may not have
            // loaded yet when this handler is set; until then a press does nothing.
            P001Scene* scene = self.Get();
            if (::DecorationTool* tool = scene ? scene->DecorationTool.Get() : nullptr) tool->ResetDecorationTool();
        };
    }
}

// ---------------------------------------------------------------- customers

void P001Scene::Update() {
    GameDataManager* model = GameDataManager::Instance();
    if (model && model->IsDecorating) {
        // The loop walks a copy of the keys, as removing entries while iterating the dictionary
        // itself would disturb the iteration. Each key is looked up again because an earlier
        // disposal may have taken it out; entries whose customer no longer exists are simply
        // dropped.
        std::vector<std::shared_ptr<NormalGuestData>> keys; // disposal removes entries
        for (const auto& [key, guest] : NormalGuestDic) keys.push_back(key);
        for (const auto& key : keys)
            if (const engine::Ref<NormalGuest>* guest = NormalGuestDic.Get(key); guest && guest->Get())
                guest->Get()->Dispose();
            else
                NormalGuestDic.Remove(key);
        // The timer does not advance while decorating, so it resumes afterwards from where it
        // stood.
        return;
    }
    const float delta = engine::Time::deltaTime();
    // One counter serves both phases: first the single wait after the scene has loaded, then the
    // interval between customers.
    if (!IsThroughLoadedSceneCreateNormalGuestWaitTime) {
        if (CurTimeOfCreateNormalGuest < AfterLoadedSceneCreateNormalGuestWaitTime) {
            CurTimeOfCreateNormalGuest += delta;
            return;
        }
        IsThroughLoadedSceneCreateNormalGuestWaitTime = true;
        // Filling the counter makes the first customer come in this same Update. With a wait of 2
        // and an interval of 5, the counter reaches 2, is set to 5, passes the test below and is
        // reset to 0.
        CurTimeOfCreateNormalGuest = CreateNormalGuestInterval;
    }
    // The frame that brings the counter up to the interval only adds time; the spawn follows in
    // the next Update, and any overshoot is dropped by the reset. An interval of 0 spawns a
    // customer on every Update that gets here.
    if (CurTimeOfCreateNormalGuest < CreateNormalGuestInterval) {
        CurTimeOfCreateNormalGuest += delta;
        return;
    }
    CurTimeOfCreateNormalGuest = 0;
    SpawnNormalGuest();
}

void P001Scene::SpawnNormalGuest() {
    if (NormalGuestPrefabPath.empty()) {
        // The flag keeps this to one warning per scene object, since the timer would otherwise
        // repeat it at every interval.
        if (!m_warnedNoGuestTemplate) engine::Log::Warning("P001Scene: no customer template (NormalGuestPrefabPath is empty)");
        m_warnedNoGuestTemplate = true;
        return;
    }
    // The result is used directly as an index, so this relies on Range leaving out its upper
    // bound: three paths give 0, 1 or 2.
    const int drawn = engine::Random::Range(0, static_cast<int>(NormalGuestPrefabPath.size()));
    const std::string path = NormalGuestPrefabPath[drawn];
    engine::Ref<P001Scene> self(this);
    ResourcesManager::LoadByRelativePathPromise(std::string(engine::Template::KIND), path, nullptr)
        .Done(
            [self](const std::shared_ptr<engine::Object>& loaded) {
                if (P001Scene* scene = self.Get()) scene->PlaceNormalGuest(loaded);
            },
            [path](const engine::PromiseError& e) { LogLoadFailure(path, e.message()); });
}

// Draws among the saved records, not the scene objects, and then finds the placed object through
// MovableDecorationDic. The result is also null when the drawn record has no placed object or that
// object is not a Mannequin, so callers must accept null even if other mannequins stand ready.
Mannequin* P001Scene::DrawNormalGuestTarget() {
    GameDataManager* model = GameDataManager::Instance();
    if (!model || model->MannequinDataList.empty()) return nullptr;
    std::vector<std::shared_ptr<MannequinData>> candidates;
    for (const auto& record : model->MannequinDataList)
        if (record && record->DecoConfigKeyDic.Count() > 0) candidates.push_back(record);
    // With no dressed mannequin, the draw falls back to the whole list, so the range below is
    // never empty.
    if (candidates.empty()) candidates = model->MannequinDataList;
    const auto& drawn = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
    const engine::Ref<MovableDecoration>* placed = MovableDecorationDic.Get(drawn);
    return placed ? dynamic_cast<Mannequin*>(placed->Get()) : nullptr;
}

void P001Scene::PlaceNormalGuest(const std::shared_ptr<engine::Object>& loaded) {
    auto original = std::dynamic_pointer_cast<engine::Template>(loaded);
    if (!original) return;
    engine::SceneObject* parent = FollowScrollViewObjects ? FollowScrollViewObjects->gameObject() : nullptr;
    engine::SceneObject* copy = engine::Instantiate(*original, parent, false);
    NormalGuest* guest = copy ? copy->GetComponent<NormalGuest>() : nullptr;
    if (!guest) {
        engine::Log::Error("P001Scene: the customer template has no NormalGuest");
        // The copy is already in the scene at this point, so it has to be destroyed or it would
        // stay there without a controller.
        if (copy) engine::Object::Destroy(copy);
        return;
    }
    Mannequin* target = DrawNormalGuestTarget();
    engine::Ref<P001Scene> self(this);
    // The mannequin can be removed between this draw and the purchase, so the callback holds a Ref
    // and settles nothing once it is gone. A null target gives an empty Ref with the same effect.
    engine::Ref<Mannequin> sold(target);
    guest->SetTarget(target, [self, sold] {
        P001Scene* scene = self.Get();
        if (scene && sold) scene->SettleSale(*sold.Get());
    });
    // Runs last, when the target and the sale callback are already in place.
    guest->Init();
}

// Sells one suit and, when none is left, undresses the mannequin. Going from 3 suits to 2 runs
// only the first block; going from 1 to 0 runs both in the same call.
void P001Scene::SettleSale(Mannequin& mannequin) {
    const std::shared_ptr<MannequinData> record = mannequin.MannequinData;
    GameDataManager* model = GameDataManager::Instance();
    if (!record || !model) return;
    if (record->RemainedSuitCount > 0) {
        --record->RemainedSuitCount;
        // The price is worked out while DecoConfigKeyDic and Magnificence are still filled; the
        // block below empties them after the last suit.
        const int coins = model->CalculateGetCoin(*record);
        record->RemainedCoinCount += coins;
        // The record is brought up to date first and the model saved second. Both happen before
        // any coin appears, so the earned amount is kept even when there is no CoinTab to create
        // coins.
        record->SaveDataTemporarily();
        model->SaveDecorationData();
        if (model->CallLuaPlaySoundEffect) model->CallLuaPlaySoundEffect("Common:button");
        if (::CoinTab* tab = CoinTab.Get()) {
            engine::Ref<Mannequin> owner(&mannequin);
            tab->CreateCoin(mannequin.transform(), coins, CoinDropArea(mannequin), [owner](::CoinTab::CoinRefs created) {
                // The new coins are added to those still lying at the mannequin from earlier
                // sales; if the mannequin has gone by then, the list is dropped.
                if (Mannequin* m = owner.Get()) m->CoinList.insert(m->CoinList.end(), created.begin(), created.end());
            });
        }
    }
    if (record->RemainedSuitCount == 0) {
        record->DecoConfigKeyDic.Clear();
        record->Magnificence = 0;
        record->SaveDataTemporarily();
        model->SaveDecorationData();
        const std::string mainPicture = mannequin.GetMainSpritePath(); // SetSpritePath rewrites it
        mannequin.SetSpritePath(mainPicture);
        mannequin.GuestBuyRemoveAllDecoSprites();
    }
}

// The lower-left quarter of the coin touch area, in the mannequin's space.
engine::Rect P001Scene::CoinDropArea(const Mannequin& mannequin) {
    engine::Vector3 node = mannequin.Node ? mannequin.Node->localPosition() : engine::Vector3();
    engine::BoxCollider2D* area = mannequin.CoinTouchAreaCollider2D.Get();
    // Without a touch area the rectangle has no extent and sits at the node.
    if (!area) return engine::Rect(node.x, node.y, 0, 0);
    const engine::Vector3 at = area->transform()->localPosition();
    const engine::Vector2 size = area->size;
    // A collider's position is its centre, so half the size is taken off to reach the lower-left
    // corner. With the node at (0, 0), the area at (1, 2) and a size of 4 by 2, the result starts
    // at (-1, 1) and is 2 wide and 1 high.
    return engine::Rect(node.x + at.x - size.x / 2, node.y + at.y - size.y / 2, size.x / 2, size.y / 2);
}

// Maps the root's children by their position among their siblings. The map entry is created even
// for a null root, so a lookup by type then finds an empty map.
void P001Scene::FillNodes(engine::Transform* root, EUINodeType type, const char* mismatch) {
    if (!UINodeDic.Get(type)) UINodeDic.Set(type, NodeMap());
    NodeMap& nodes = *UINodeDic.Get(type);
    if (!root) return;
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Transform* child = root->GetChild(i);
        // A wrong name is only logged; the child is still stored under its index, so the order in
        // the scene decides which anchor it becomes.
        if (child->gameObject()->name != InnerNodeName(i)) engine::Log::Error(mismatch);
        nodes.Set(static_cast<EUINodeInnerNodeType>(i), engine::Ref<engine::Transform>(child));
    }
}

void P001Scene::GetUINode() {
    // Fresh maps drop the nodes of an earlier run, which matters because scripts can run the
    // set-up again.
    UINodeDic.Set(EUINodeType::GameUI, NodeMap());
    UINodeDic.Set(EUINodeType::AnchorUI, NodeMap());
    FillNodes(GameUI.Get(), EUINodeType::GameUI, "Game UI节点的排列顺序和脚本预设的不一致");
    FillNodes(AnchorUI.Get(), EUINodeType::AnchorUI, "Anchor UI节点的排列顺序和脚本预设的不一致");
}

void P001Scene::Bind(engine::lua::ClassBuilder<P001Scene>& c) {
    using P = P001Scene;
    using Inner = EUINodeInnerNodeType;
    c.Base<engine::Component>();
    // An instance made by a script gets its own scene object under the name by which Coin::SetUp
    // searches for the scene.
    c.Constructor([] { return engine::SceneObject::Create(SCENE_OBJECT_NAME)->AddComponent<P>(); });
    c.Enum<EUINodeType>("EUINodeType", {{"GameUI", EUINodeType::GameUI}, {"AnchorUI", EUINodeType::AnchorUI}});
    c.Enum<Inner>("EUINodeInnerNodeType",
                  {{"Screen_Left", Inner::Screen_Left}, {"Screen_Right", Inner::Screen_Right},
                   {"Screen_Top", Inner::Screen_Top}, {"Screen_Bottom", Inner::Screen_Bottom},
                   {"Screen_Center", Inner::Screen_Center}, {"Screen_TopLeft", Inner::Screen_TopLeft},
                   {"Screen_TopRight", Inner::Screen_TopRight}, {"Screen_BottomLeft", Inner::Screen_BottomLeft},
                   {"Screen_BottomRight", Inner::Screen_BottomRight}});
    // Scripts see SetUp under the name Awake, so calling it repeats the whole set-up.
    c.Method("Awake", &P::SetUp);
    c.Field("GameUI", &P::GameUI);
    c.Field("AnchorUI", &P::AnchorUI);
    c.Field("DragAreaTop", &P::DragAreaTop);
    c.Field("DragAreaBottom", &P::DragAreaBottom);
    c.Field("DragAreaLeft", &P::DragAreaLeft);
    c.Field("DragAreaRight", &P::DragAreaRight);
    c.Field("FollowScrollViewObjects", &P::FollowScrollViewObjects);
    c.Field("FollowCameraObjects", &P::FollowCameraObjects);
    c.Field("ScrollRect", &P::ScrollRect);
    c.Field("ScrollContent", &P::ScrollContent);
    c.Field("DecorateBtn", &P::DecorateBtn);
    c.Field("ExitDecorateBtn", &P::ExitDecorateBtn);
    c.Field("ConfirmDecorateBtn", &P::ConfirmDecorateBtn);
    c.Field("SettingBtn", &P::SettingBtn);
    c.Field("ManageBtn", &P::ManageBtn);
    c.Field("GetBonusBtn", &P::GetBonusBtn);
    c.Field("GetAllCoinBtn", &P::GetAllCoinBtn);
    c.Field("ManageBtnTxt", &P::ManageBtnTxt);
    c.Field("MoreGameBigButton", &P::MoreGameBigButton);
    c.Field("CoinTab", &P::CoinTab);
    c.Field("UISideBar_Decorate", &P::UISideBar_Decorate);
    c.Field("Ground", &P::Ground);
    c.Field("Wall", &P::Wall);
    c.Field("MovableDecorationPool", &P::MovableDecorationPool);
    c.Field("StoryGuest", &P::StoryGuest);
    // Filled by SetUp once its load is done, and therefore not among the fields that VisitFields
    // passes on.
    c.Field("DecorationTool", &P::DecorationTool);
    c.Field("NormalGuestPrefabPath", &P::NormalGuestPrefabPath);
    c.Field("AfterLoadedSceneCreateNormalGuestWaitTime", &P::AfterLoadedSceneCreateNormalGuestWaitTime);
    c.Field("CreateNormalGuestInterval", &P::CreateNormalGuestInterval);
    c.Field("CurTimeOfCreateNormalGuest", &P::CurTimeOfCreateNormalGuest);
    c.Field("IsThroughLoadedSceneCreateNormalGuestWaitTime", &P::IsThroughLoadedSceneCreateNormalGuestWaitTime);
    c.Field("MannequinMaxCount", &P::MannequinMaxCount);
    c.Field("MovableDecorationMaxCount", &P::MovableDecorationMaxCount);
    c.Field("PreSkinIndex", &P::PreSkinIndex);
    c.Field("MovableDecorationDic", &P::MovableDecorationDic);
    c.Field("NormalGuestDic", &P::NormalGuestDic);
    c.Field("UINodeDic", &P::UINodeDic);
}

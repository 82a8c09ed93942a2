#pragma once
// The shop floor's controller, on the scene object "PBase", where every shop-floor component finds it. It maps
// the nine screen anchor nodes of both UI roots, loads the decoration tool under the game UI's centre node and
// lets a press on the empty floor deselect the current decoration. The scripts drive the rest through its fields.
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/lua/OrderedMap.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class CoinTab;
class CustomScrollRect;
class Decoration;
class DecorationTool;
class Mannequin;
class MovableDecoration;
class MovableDecorationData;
class StoryGuest;
class NormalGuest;
class NormalGuestData;

class P001Scene : public engine::Component {
public:
    enum class EUINodeType { GameUI = 0, AnchorUI = 1 };
    enum class EUINodeInnerNodeType {
        Screen_Left = 0,
        Screen_Right = 1,
        Screen_Top = 2,
        Screen_Bottom = 3,
        Screen_Center = 4,
        Screen_TopLeft = 5,
        Screen_TopRight = 6,
        Screen_BottomLeft = 7,
        Screen_BottomRight = 8,
    };
    static constexpr const char* SCENE_OBJECT_NAME = "PBase";
    static constexpr const char* DECORATION_TOOL_PATH = "Contents/P001Main/Prefabs/DecorationTool.prefab";

    using NodeMap = engine::lua::OrderedMap<EUINodeInnerNodeType, engine::Ref<engine::Transform>>;

    engine::Ref<engine::Transform> GameUI;
    engine::Ref<engine::Transform> AnchorUI;
    engine::Ref<engine::Transform> DragAreaTop;
    engine::Ref<engine::Transform> DragAreaBottom;
    engine::Ref<engine::Transform> DragAreaLeft;
    engine::Ref<engine::Transform> DragAreaRight;
    engine::Ref<engine::Transform> FollowScrollViewObjects;
    engine::Ref<engine::Transform> FollowCameraObjects;
    engine::Ref<CustomScrollRect> ScrollRect;
    engine::Ref<engine::RectTransform> ScrollContent;
    engine::Ref<engine::Button> DecorateBtn;
    engine::Ref<engine::Button> ExitDecorateBtn;
    engine::Ref<engine::Button> ConfirmDecorateBtn;
    engine::Ref<engine::Button> SettingBtn;
    engine::Ref<engine::Button> ManageBtn;
    engine::Ref<engine::Button> GetBonusBtn;
    engine::Ref<engine::Button> GetAllCoinBtn;
    engine::Ref<engine::Text> ManageBtnTxt;
    engine::Ref<engine::SceneObject> MoreGameBigButton;
    engine::Ref<::CoinTab> CoinTab;
    engine::Ref<engine::Transform> UISideBar_Decorate;
    engine::Ref<Decoration> Ground;
    engine::Ref<Decoration> Wall;
    engine::Ref<engine::Transform> MovableDecorationPool;
    engine::Ref<::StoryGuest> StoryGuest;
    engine::Ref<::DecorationTool> DecorationTool;
    std::vector<std::string> NormalGuestPrefabPath;
    float AfterLoadedSceneCreateNormalGuestWaitTime = 0;
    float CreateNormalGuestInterval = 0;
    float CurTimeOfCreateNormalGuest = 0;
    bool IsThroughLoadedSceneCreateNormalGuestWaitTime = false;
    int MannequinMaxCount = 0;
    int MovableDecorationMaxCount = 0;
    int PreSkinIndex = 0;
    engine::lua::OrderedMap<std::shared_ptr<MovableDecorationData>, engine::Ref<MovableDecoration>> MovableDecorationDic;
    engine::lua::OrderedMap<std::shared_ptr<NormalGuestData>, engine::Ref<NormalGuest>> NormalGuestDic;
    engine::lua::OrderedMap<EUINodeType, NodeMap> UINodeDic;

    void Awake() override;
    // Customers: the decorate-mode sweep, the spawn timer and the spawn.
    void Update() override;
    // The wake-up set-up, also run by scripts.
    void SetUp();
    void GetUINode();

    // The name member i of the inner node enumeration carries; its number from 9 on.
    static std::string InnerNodeName(int i);

    template <class V>
    void VisitFields(V& v) {
        v("GameUI", GameUI);
        v("AnchorUI", AnchorUI);
        v("DragAreaTop", DragAreaTop);
        v("DragAreaBottom", DragAreaBottom);
        v("DragAreaLeft", DragAreaLeft);
        v("DragAreaRight", DragAreaRight);
        v("FollowScrollViewObjects", FollowScrollViewObjects);
        v("FollowCameraObjects", FollowCameraObjects);
        v("ScrollRect", ScrollRect);
        v("ScrollContent", ScrollContent);
        v("DecorateBtn", DecorateBtn);
        v("ExitDecorateBtn", ExitDecorateBtn);
        v("ConfirmDecorateBtn", ConfirmDecorateBtn);
        v("SettingBtn", SettingBtn);
        v("ManageBtn", ManageBtn);
        v("GetBonusBtn", GetBonusBtn);
        v("GetAllCoinBtn", GetAllCoinBtn);
        v("ManageBtnTxt", ManageBtnTxt);
        v("MoreGameBigButton", MoreGameBigButton);
        v("CoinTab", CoinTab);
        v("UISideBar_Decorate", UISideBar_Decorate);
        v("Ground", Ground);
        v("Wall", Wall);
        v("MovableDecorationPool", MovableDecorationPool);
        v("StoryGuest", StoryGuest);
        v("NormalGuestPrefabPath", NormalGuestPrefabPath);
        v("AfterLoadedSceneCreateNormalGuestWaitTime", AfterLoadedSceneCreateNormalGuestWaitTime);
        v("CreateNormalGuestInterval", CreateNormalGuestInterval);
        v("MannequinMaxCount", MannequinMaxCount);
        v("MovableDecorationMaxCount", MovableDecorationMaxCount);
        v("PreSkinIndex", PreSkinIndex);
    }

    static void Bind(engine::lua::ClassBuilder<P001Scene>& c);

private:
    void SpawnNormalGuest();
    void PlaceNormalGuest(const std::shared_ptr<engine::Object>& loaded);
    // The target of a new customer: a dressed mannequin (any mannequin when none is dressed), none without any.
    Mannequin* DrawNormalGuestTarget();
    // The sale callback of a customer that buys at the mannequin.
    void SettleSale(Mannequin& mannequin);
    static engine::Rect CoinDropArea(const Mannequin& mannequin);
    bool m_warnedNoGuestTemplate = false;

    void FillNodes(engine::Transform* root, EUINodeType type, const char* mismatch);
};

#pragma once
// A shop floor in a real scene: the touch world of the toolkit's tests (1920 x 1080, orthographic camera of half
// height 5 at z = -10, 108 pixels per world unit, an event system) with "PBase" and its P001Scene, both UI
// roots with their nine nodes, the drag area (top y 2, bottom y -4, left x -8, right x 8), the scroll view with a
// 2000-unit content, the decoration tool's template and two pictures in the game folder "Boutique", and movable
// decorations built as the template builds them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boutique/BoutiqueBindings.h"
#include "boutique/decoration/Collider2DPoints.h"
#include "boutique/decoration/CustomScrollRect.h"
#include "boutique/decoration/DecorationTool.h"
#include "boutique/decoration/DragScrollRect.h"
#include "boutique/decoration/MovableDecoration.h"
#include "boutique/model/GameDataManager.h"
#include "boutique/scene/P001Scene.h"
#include "core/config/SettingReader.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/serial/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "packages/loading/ResourcesManager.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/ToolkitBindings.h"

namespace shopfloortest {

using namespace engine;

inline const std::string GAME = "Assets/Game/Boutique/";
inline const std::string DECO_KEY = "P001:MovableDecoration:001";
inline const std::string PICTURES = "Pictures/deco.png|Pictures/deco_back.png";

inline const char* TOOL_TEMPLATE = R"({"name": "DecorationTool",
  "components": [{"type": "CanvasGroup"},
                 {"type": "DecorationTool", "fields": {
                    "CanvasGroup": {"path": "", "component": "CanvasGroup"},
                    "ConfirmBtn": {"path": "Confirm", "component": "Button"},
                    "EnterBtn": {"path": "Enter", "component": "Button"},
                    "DeleteBtn": {"path": "Delete", "component": "Button"}}}],
  "children": [{"name": "Confirm", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
               {"name": "Enter", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
               {"name": "Delete", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]})";

// An interpreter with the engine's, the toolkit's and the boutique's classes, as the shop floor's scripts have.
class ShopScript {
public:
    ShopScript() {
        AddEngineClasses(m_classes);
        AddToolkitClasses(m_classes);
        AddBoutiqueClasses(m_classes);
        std::string error;
        EXPECT_TRUE(m_classes.RegisterInto(lua, &error)) << error;
    }

private:
    lua::ClassList m_classes; // before the interpreter, so that it outlives it

public:
    LuaState lua;
};

class ShopFloorFixture : public touchtest::TouchFixture {
protected:
    ShopFloorFixture() {
        RegisterBoutiqueTypes();
        SettingReader::ResetCache();
        Resources::Register("SettingAsset", std::make_shared<DataAsset>(
                                                "SettingAsset", nlohmann::ordered_json::parse(R"({"GameName": "Shop"})")));
        ResourcesManager::SetGameFolderName("Boutique");
        RegisterPicture("Pictures/deco");
        RegisterPicture("Pictures/deco_back");
        GameDataManager::Instance()->CallLuaPlaySoundEffect = [this](const std::string& key) { sounds.push_back(key); };
        box->SetActive(false);
        flat->SetActive(false);
    }
    ~ShopFloorFixture() override { SettingReader::ResetCache(); }

    static void RegisterPicture(const std::string& relative) {
        auto texture = std::make_shared<Texture2D>(8, 8);
        Resources::Register(GAME + relative, Sprite::Create(texture, Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f), 8), "Sprite");
    }
    static void RegisterToolTemplate() {
        std::string error;
        auto t = Template::Parse(TOOL_TEMPLATE, "DecorationTool", &error);
        ASSERT_TRUE(t) << error;
        Resources::Register(GAME + "Contents/P001Main/Prefabs/DecorationTool", t, Template::KIND);
    }

    static SceneObject* Child(SceneObject* parent, const std::string& name, Vector3 local = Vector3()) {
        SceneObject* o = SceneObject::Create(name);
        o->SetParent(parent, false);
        o->transform()->SetLocalPosition(local);
        return o;
    }
    static Transform* UiRoot(SceneObject* base, const std::string& name, const std::vector<std::string>& children) {
        SceneObject* root = Child(base, name);
        for (const std::string& c : children) Child(root, c);
        return root->transform();
    }
    static std::vector<std::string> NodeNames() {
        std::vector<std::string> names;
        for (int i = 0; i < 9; ++i) names.push_back(P001Scene::InnerNodeName(i));
        return names;
    }

    // "PBase" set up as the scene holds it, then woken; anchorNames replaces the AnchorUI children's names.
    P001Scene* MakeScene(bool withTool = true, std::vector<std::string> anchorNames = NodeNames()) {
        if (withTool) RegisterToolTemplate();
        MakeEventSystem();
        SceneObject* base = SceneObject::Create(P001Scene::SCENE_OBJECT_NAME);
        base->SetActive(false);
        scene = base->AddComponent<P001Scene>();
        scene->GameUI = UiRoot(base, "GameUI", NodeNames());
        scene->AnchorUI = UiRoot(base, "AnchorUI", anchorNames);
        scene->DragAreaTop = Child(base, "DragAreaTop", Vector3(0, 2, 0))->transform();
        scene->DragAreaBottom = Child(base, "DragAreaBottom", Vector3(0, -4, 0))->transform();
        scene->DragAreaLeft = Child(base, "DragAreaLeft", Vector3(-8, 0, 0))->transform();
        scene->DragAreaRight = Child(base, "DragAreaRight", Vector3(8, 0, 0))->transform();
        scene->FollowScrollViewObjects = Child(base, "Follow")->transform();
        SceneObject* view = Child(base, "ScrollView");
        view->AddComponent<RectTransform>()->SetSizeDelta(Vector2(1920, 1080));
        scroll = view->AddComponent<CustomScrollRect>();
        scroll->movementType = ScrollRect::MovementType::Unrestricted; // the content stays where the floor puts it
        scroll->inertia = false;
        SceneObject* contentObject = Child(view, "Content");
        content = contentObject->AddComponent<RectTransform>();
        content->SetSizeDelta(Vector2(2000, 100));
        scroll->content = content;
        scene->ScrollRect = scroll;
        scene->ScrollContent = content;
        scene->MovableDecorationPool = Child(base, "Pool")->transform();
        base->SetActive(true);
        Frame();
        return scene;
    }

    // A movable decoration as its template builds it: the picture object (touch surface, 2 x 2 units) with the
    // drag relay, the back picture, the outline (x from -1 to 1), the footprint marker at local y -0.5 with a
    // capsule 1 high (top 0, bottom -1), the three marker pictures; scale 1 at y 0, 0.1 less per unit up.
    // A derived decoration (T) gets its own parts from fill before it awakes; key names its outline.
    template <class T = MovableDecoration>
    T* MakeDecoration(Vector3 local, const std::string& key = DECO_KEY, const std::function<void(T*)>& fill = nullptr) {
        SceneObject* o = SceneObject::Create("Deco");
        o->SetActive(false);
        o->SetParent(scene->MovableDecorationPool->gameObject(), false);
        o->transform()->SetLocalPosition(local);
        auto* d = o->AddComponent<T>();
        SceneObject* picture = Child(o, "Sprite");
        d->Sprite = picture->AddComponent<SpriteRenderer>();
        picture->AddComponent<BoxCollider2D>()->size = Vector2(2, 2);
        d->DragScrollRect = picture->AddComponent<DragScrollRect>();
        d->BackSprite = Child(o, "Back")->AddComponent<SpriteRenderer>();
        SceneObject* outline = Child(o, "Outline");
        d->Collider2D = outline->AddComponent<PolygonCollider2D>();
        d->Collider2D->SetEnabled(false); // its path only gives the edges here; the picture takes the touches
        auto* points = o->AddComponent<Collider2DPoints>();
        points->PolygonCollider2D = d->Collider2D;
        points->PointsKeyValueList = {key + "|-1,0#1,0#1,2#-1,2"};
        d->Collider2DPoints = points;
        SceneObject* marker = Child(o, "Indication", Vector3(0, -0.5f, 0));
        d->Indication = marker->transform();
        auto* capsule = marker->AddComponent<CapsuleCollider2D>();
        capsule->size = Vector2(2, 1);
        capsule->SetEnabled(false);
        d->IndicationCapsuleCollider2D = capsule;
        d->IndicationArrow = Child(o, "Arrow")->AddComponent<SpriteRenderer>();
        d->IndicationEnable = Child(marker, "Enable")->AddComponent<SpriteRenderer>();
        d->IndicationDisable = Child(marker, "Disable")->AddComponent<SpriteRenderer>();
        d->StandardScale = 1;
        d->PerPosYScaleChange = 0.1f;
        d->ReachBoundaryContentMoveSpeed = 5;
        if (fill) fill(d);
        o->SetActive(true);
        return d;
    }

    // A saved decoration placed by the scripts.
    MovableDecoration* PlaceSaved(Vector3 local, const std::string& pictures = PICTURES) {
        MovableDecoration* d = MakeDecoration(local);
        auto record = std::make_shared<MovableDecorationData>();
        record->ConfigKey = DECO_KEY;
        record->StarLevel = 1;
        record->LocalPosition = local;
        record->SpriteLeft = Vector3(-1, 0, 0);
        record->SpriteRight = Vector3(1, 0, 0);
        record->IndicationTop = 0;
        record->IndicationBottom = -1;
        record->SaveDataTemporarily();
        record->OldPref = record->Pref;
        d->SetSpritePath(pictures);
        d->SetData(record);
        scene->MovableDecorationDic.Set(record, Ref<MovableDecoration>(d));
        return d;
    }

    DecorationTool* Tool() const { return scene->DecorationTool.Get(); }

    // Screen point of a world point.
    Vector2 Screen(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    }
    // A finger pressed at a world point, moved through the others one frame each, released.
    void Drag(Vector3 from, const std::vector<Vector3>& through) {
        InputSimulator::PressTouch(0, Screen(from));
        Frame();
        Vector3 at = from;
        for (Vector3 p : through) {
            at = p;
            InputSimulator::MoveTouch(0, Screen(at));
            Frame();
        }
        InputSimulator::ReleaseTouch(0, Screen(at));
        Frame();
    }
    void Tap(Vector3 at) { Drag(at, {}); }

    P001Scene* scene = nullptr;
    CustomScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<std::string> sounds;
    test_support::LogCapture log;
};

} // namespace shopfloortest

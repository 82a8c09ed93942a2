#pragma once
// A decoration the player places freely on the shop floor in decorate mode: selected with the decoration tool,
// dragged by the finger (scrolling the floor at the drag area's sides), tested for a legal place (inside the
// area's top and bottom, overlapping no other decoration), sprung back from an illegal drop, deleted through
// the tool. Farther up is smaller, and its two pictures are held only while it is in the drag area's view.
#include <functional>
#include <memory>
#include <string>

#include "boutique/decoration/Decoration.h"
#include "boutique/model/IMovableDecoration.h"
#include "boutique/model/MovableDecorationData.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Transform.h"
#include "toolkit/touch/TouchEventData.h"

class Collider2DPoints;
class DecorationTool;
class DragScrollRect;
class P001Scene;
class TouchEventTrigger;

class MovableDecoration : public Decoration, public IMovableDecoration {
public:
    enum class ELoadSpriteStatus { NotLoaded = 0, Loading = 1, Loaded = 2 };
    // How far the finger must move from the picture object before a touch becomes a drag (world units).
    static constexpr float DRAG_DISTANCE = 0.1f;
    static constexpr float SPRING_BACK_SECONDS = 0.5f;
    // Half the visible width kept at each end of the scroll content (content units).
    static constexpr float CONTENT_EDGE_MARGIN = 384.0f;

    engine::Ref<engine::Transform> Node;
    engine::Ref<engine::SpriteRenderer> BackSprite;
    engine::Ref<engine::PolygonCollider2D> Collider2D;
    engine::Ref<::Collider2DPoints> Collider2DPoints;
    engine::Ref<engine::Transform> Indication;
    engine::Ref<engine::SpriteRenderer> IndicationArrow;
    engine::Ref<engine::SpriteRenderer> IndicationEnable;
    engine::Ref<engine::SpriteRenderer> IndicationDisable;
    engine::Ref<engine::CapsuleCollider2D> IndicationCapsuleCollider2D;
    float ReachBoundaryContentMoveSpeed = 0;
    engine::Ref<::DragScrollRect> DragScrollRect;
    float StandardScale = 1;
    float PerPosYScaleChange = 0;
    bool IsCreated = false;
    bool IsResolvedIlegal = false;
    bool CanBeOperated = false;
    bool IsDrag = false;
    bool IsSetted = false;
    bool IsCollidOther = false;
    bool IsLegal = false;
    ELoadSpriteStatus IsLoadedSprites = ELoadSpriteStatus::NotLoaded;
    bool IsSettedCollider2DPoints = false;
    engine::Ref<::P001Scene> P001Scene;
    std::shared_ptr<::MovableDecorationData> MovableDecorationData;

    // Steps of the base this class takes over.
    void BeginAwake() override;
    void SetSpritePath(const std::string& path) override;
    void SetData(std::shared_ptr<Record> record) override;

    // The ten added steps, in this order of slots.
    virtual void OnToolDeleteCallback();
    virtual void OnToolEnterCallback() {}
    virtual void CreateData(int starLevel, const std::string& configKey, const std::string& spritePath);
    virtual void GetSpriteBoundary();
    virtual void SetDecorationTouchEvents();
    virtual void OnTouchEndedCallback(engine::SceneObject* sender, TouchEventData data);
    virtual void WhileDragOnUpdate();
    virtual void CheckLegality();
    virtual void WhileBeingStaticOnUpdate();
    virtual void DynamicallySetSprite(bool load);

    void Lock();
    void Unlock();
    void OnToolConfirmCallback();
    void OnTouchBeganCallback(engine::SceneObject* sender, TouchEventData data);
    void OnTouchMovedCallback(engine::SceneObject* sender, TouchEventData data);
    bool CheckIsDrag(engine::SceneObject* sender, const TouchEventData& data);
    bool Legality() const { return IsLegal; }
    void SetLegality(bool value);
    void LoadBackSprite();
    void CalculateScaleByLocalPos();

    void Update() override;
    void OnDestroy() override;

    // What the game model reads.
    GameDataManager::EDecorationType DecorationType() const override { return Type; }
    std::shared_ptr<::MovableDecorationData> MovableRecord() const override { return MovableDecorationData; }
    std::shared_ptr<MannequinData> MannequinRecord() const override { return nullptr; }

    template <class V>
    void VisitFields(V& v) {
        Decoration::VisitFields(v);
        v("Node", Node);
        v("BackSprite", BackSprite);
        v("Collider2D", Collider2D);
        v("Collider2DPoints", Collider2DPoints);
        v("Indication", Indication);
        v("IndicationArrow", IndicationArrow);
        v("IndicationEnable", IndicationEnable);
        v("IndicationDisable", IndicationDisable);
        v("IndicationCapsuleCollider2D", IndicationCapsuleCollider2D);
        v("ReachBoundaryContentMoveSpeed", ReachBoundaryContentMoveSpeed);
        v("DragScrollRect", DragScrollRect);
        v("StandardScale", StandardScale);
        v("PerPosYScaleChange", PerPosYScaleChange);
    }

    static void Bind(engine::lua::ClassBuilder<MovableDecoration>& c);

protected:
    // The record the base's steps read and write: MovableDecorationData here, a mannequin's own record there.
    virtual ::MovableDecorationData* ActiveRecord() const { return MovableDecorationData.get(); }
    // The scene's decoration tool; none until its template has arrived (or when it failed).
    DecorationTool* Tool() const;
    bool IsToolTarget() const;
    // Detaches the tool from its target and attaches it to this decoration with the three virtual callbacks.
    void TakeTool();
    // World x of the record's outline edge points and world y of the marker's top and bottom.
    float LeftEdgeX() const;
    float RightEdgeX() const;
    float MarkerTopY() const;
    float MarkerBottomY() const;
    void ApplyOutlineOnce();
    // Loads the main picture, then makes the record (which the steps then read), places the new decoration on
    // it and selects it with the tool locked (the steps of CreateData after the path).
    void PlaceNew(int starLevel, const std::string& configKey,
                  std::function<std::shared_ptr<::MovableDecorationData>()> makeRecord);
    void OnMainSpriteFailed() override { m_mainFailed = true; }
    void ShowRenderer(const engine::Ref<engine::SpriteRenderer>& renderer, bool shown);

    engine::Ref<TouchEventTrigger> touchEventTrigger;
    engine::Vector3 lastDragEndLocalPos;

private:
    engine::Routine WaitForPictures();

    std::string backSpritePath;
    engine::Vector3 curTouchWorldPosOffset;
    engine::Vector3 calculateWorldPos;
    // Set when a picture load of the current visit has failed: the wait then ends with what arrived.
    bool m_mainFailed = false;
    bool m_backFailed = false;
    bool m_springingBack = false;
};

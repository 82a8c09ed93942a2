/*
 * Runs a decoration that the player can select, drag and place on the shop floor. It starts from a
 * saved record through SetData or as a new one through CreateData and PlaceNew. Touch handlers
 * only record where the drag should go; Update then moves the decoration, judges the position, and
 * loads or drops its pictures as it enters or leaves the view. The scene supplies the drag area
 * and the shared DecorationTool, whose lock holds a new decoration selected until it rests in a
 * legal place.
 */
#include "boutique/decoration/MovableDecoration.h"
#include "engine/lua/ClassBuilder.h"

#include <algorithm>

#include "boutique/decoration/Collider2DPoints.h"
#include "boutique/decoration/CustomScrollRect.h"
#include "boutique/decoration/DecorationTool.h"
#include "boutique/decoration/DragScrollRect.h"
#include "boutique/scene/P001Scene.h"
#include "engine/assets/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/touch/TouchEventTrigger.h"

namespace {
// Identities of the three tool callbacks of one decoration (with the decoration as owner), so that attaching
// the same decoration again replaces its subscriptions instead of adding more.
const char CONFIRM_KEY = 0;
// Only the addresses of these constants serve as keys. The values are all 0, but separate
// variables have separate addresses, so the three operations stay distinct.
const char DELETE_KEY = 0;
const char ENTER_KEY = 0;
} // namespace

// ---------------------------------------------------------------- set-up

void MovableDecoration::BeginAwake() {
    // The scene is the source of the tool, the drag area and the scroll view. Without it Tool()
    // gives null and the steps that need them return early.
    if (engine::SceneObject* base = engine::SceneObject::Find("PBase")) P001Scene = base->GetComponent<::P001Scene>();
    if (engine::SpriteRenderer* sprite = Sprite.Get()) touchEventTrigger = TouchEventTrigger::Get(sprite->gameObject());
    // Needs touchEventTrigger, which the line before sets; without a trigger no touch reaches this
    // decoration.
    SetDecorationTouchEvents();
    if (engine::SpriteRenderer* sprite = Sprite.Get()) sprite->sprite = nullptr;
    ShowRenderer(IndicationArrow, false);
    ShowRenderer(IndicationEnable, false);
    ShowRenderer(IndicationDisable, false);
    if (::DragScrollRect* relay = DragScrollRect.Get())
        if (::P001Scene* scene = P001Scene.Get()) relay->scrollRect = scene->ScrollRect.Get();
    // Touches are ignored and drags scroll the floor until Unlock is called. PlaceNew does that
    // itself once the picture has arrived; SetData does not.
    Lock();
}

void MovableDecoration::SetDecorationTouchEvents() {
    TouchEventTrigger* trigger = touchEventTrigger.Get();
    if (!trigger) return;
    // The trigger sits on the sprite's object and keeps these handlers, so they hold a reference
    // that is checked at each touch rather than a plain pointer.
    engine::Ref<MovableDecoration> self(this);
    trigger->onTouchBegan = [self](engine::SceneObject* sender, TouchEventData data) {
        if (MovableDecoration* d = self.Get()) d->OnTouchBeganCallback(sender, data);
    };
    trigger->onTouchMoved = [self](engine::SceneObject* sender, TouchEventData data) {
        if (MovableDecoration* d = self.Get()) d->OnTouchMovedCallback(sender, data);
    };
    trigger->onTouchEnded = [self](engine::SceneObject* sender, TouchEventData data) {
        if (MovableDecoration* d = self.Get()) d->OnTouchEndedCallback(sender, data);
    };
}

void MovableDecoration::ShowRenderer(const engine::Ref<engine::SpriteRenderer>& renderer, bool shown) {
    if (engine::SpriteRenderer* r = renderer.Get()) r->SetEnabled(shown);
}

void MovableDecoration::Lock() {
    CanBeOperated = false;
    // The relay is on exactly when the decoration cannot be operated, so a drag moves either the
    // floor or the decoration, not both.
    if (::DragScrollRect* relay = DragScrollRect.Get()) relay->SetEnabled(true);
}

void MovableDecoration::Unlock() {
    CanBeOperated = true;
    if (::DragScrollRect* relay = DragScrollRect.Get()) relay->SetEnabled(false);
}

// Unlike the base version this only splits the path and loads nothing: "a.png|b.png" gives main
// "a.png" and back "b.png", and a path without '|' leaves the back path empty. PlaceNew and
// DynamicallySetSprite do the loading.
void MovableDecoration::SetSpritePath(const std::string& path) {
    const std::size_t bar = path.find('|');
    m_mainSpritePath = path.substr(0, bar);
    backSpritePath = bar == std::string::npos ? std::string() : path.substr(bar + 1);
}

void MovableDecoration::CalculateScaleByLocalPos() {
    engine::Transform* t = transform();
    engine::Vector3 p = t->localPosition();
    // Decorations higher on the floor are drawn smaller. With StandardScale 1 and
    // PerPosYScaleChange 0.1, y = 2 gives 0.8 and y = -2 gives 1.2; the lower bound of 0 stops a
    // large y from turning the picture over with a negative scale.
    const float s = std::max(0.0f, StandardScale - p.y * PerPosYScaleChange);
    t->SetLocalScale(engine::Vector3(s, s, s));
    // Depth copies the height, so a decoration lower on the floor also has the smaller z.
    p.z = p.y;
    t->SetLocalPosition(p);
}

// ---------------------------------------------------------------- placing

void MovableDecoration::SetData(std::shared_ptr<Record> record) {
    auto movable = std::dynamic_pointer_cast<::MovableDecorationData>(record);
    // A null record or one of another kind leaves the decoration as it was.
    if (!movable) return;
    MovableDecorationData = movable;
    Type = TypeOfConfigKey(movable->ConfigKey);
    transform()->SetLocalPosition(movable->LocalPosition);
    // An illegal drop springs back to this point, so it has to start at the saved position.
    lastDragEndLocalPos = movable->LocalPosition;
    // Must follow the position change, because the scale is worked out from the local y.
    CalculateScaleByLocalPos();
    IsCreated = true;
    // A restored decoration counts as already placed. With this flag set, SetLegality leaves the
    // tool's lock alone, which may be held for another decoration at that moment.
    IsResolvedIlegal = true;
    IsSetted = true;
}

void MovableDecoration::CreateData(int starLevel, const std::string& configKey, const std::string& spritePath) {
    SetSpritePath(spritePath);
    // The record is made only when PlaceNew's load callback runs, so no new record exists while
    // the picture is still on its way.
    PlaceNew(starLevel, configKey, [this] {
        MovableDecorationData = std::make_shared<::MovableDecorationData>();
        return MovableDecorationData;
    });
}

// Everything after the lock and the first scaling waits for the picture. If the load fails, the
// failure is logged and the rest does not run, so no record is made and the decoration stays
// locked.
void MovableDecoration::PlaceNew(int starLevel, const std::string& configKey,
                                 std::function<std::shared_ptr<::MovableDecorationData>()> makeRecord) {
    Lock();
    CalculateScaleByLocalPos();
    LoadSpriteAt(m_mainSpritePath, [this, starLevel, configKey, makeRecord](const std::shared_ptr<engine::Object>& loaded) {
        ShowLoaded(Sprite, loaded);
        std::shared_ptr<::MovableDecorationData> record = makeRecord();
        record->LocalPosition = transform()->localPosition();
        record->StarLevel = starLevel;
        record->ConfigKey = configKey;
        lastDragEndLocalPos = record->LocalPosition;
        Type = TypeOfConfigKey(configKey);
        // The outline must be on the collider before GetSpriteBoundary, which reads the collider's
        // first path.
        if (::Collider2DPoints* points = Collider2DPoints.Get()) points->SetPoints(configKey);
        // Keeps ApplyOutlineOnce from setting the outline again when the pictures are loaded
        // later.
        IsSettedCollider2DPoints = true;
        GetSpriteBoundary();
        record->SaveDataTemporarily();
        record->OldPref = record->Pref;
        // Clears any overlap noted so far, since SetLegality would otherwise refuse the value
        // passed next. A real overlap is reported again by the trigger collider.
        IsCollidOther = false;
        SetLegality(true);
        IsCreated = true;
        Unlock();
        // Without the tool (its template not arrived, or failed) nothing is attached or locked.
        TakeTool();
        // From here the decoration waits for its first legal rest. The tool is locked only after
        // TakeTool, because a locked tool refuses a new target; SetLegality unlocks it once the
        // position is legal and IsSetted is true.
        IsResolvedIlegal = false;
        IsSetted = true;
        if (DecorationTool* tool = Tool()) tool->Lock();
    });
}

// Measures the decoration in local units and stores the result in the record, for LeftEdgeX,
// RightEdgeX and the marker methods to turn into world positions.
void MovableDecoration::GetSpriteBoundary() {
    ::MovableDecorationData* record = ActiveRecord();
    if (!record) return;
    if (engine::PolygonCollider2D* outline = Collider2D.Get(); outline && outline->pathCount() > 0) {
        for (const engine::Vector2& p : outline->GetPath(0)) {
            // The bounds only widen from what the record already holds. If both start at x 0,
            // points at -1.5, 0.5 and 2 give a left of -1.5 and a right of 2.
            if (p.x < record->SpriteLeft.x) record->SpriteLeft = engine::Vector3(p.x, p.y, 0);
            if (p.x > record->SpriteRight.x) record->SpriteRight = engine::Vector3(p.x, p.y, 0);
        }
    }
    engine::Transform* marker = Indication.Get();
    engine::CapsuleCollider2D* capsule = IndicationCapsuleCollider2D.Get();
    if (!marker || !capsule) return;
    // The capsule's height is scaled by its marker: size 2 at scale 0.5 gives a half height of
    // 0.5, so a marker at y = -1 spans from -1.5 to -0.5.
    const float half = capsule->size.y * marker->localScale().y * 0.5f;
    record->IndicationTop = marker->localPosition().y + half;
    record->IndicationBottom = marker->localPosition().y - half;
}

// ---------------------------------------------------------------- the tool

DecorationTool* MovableDecoration::Tool() const {
    ::P001Scene* scene = P001Scene.Get();
    return scene ? scene->DecorationTool.Get() : nullptr;
}

bool MovableDecoration::IsToolTarget() const {
    DecorationTool* tool = Tool();
    return tool && tool->Target.Get() == this;
}

// Makes this decoration the tool's target. While the tool is locked, both the reset and the attach
// return at once, so the present target keeps it.
void MovableDecoration::TakeTool() {
    DecorationTool* tool = Tool();
    if (!tool) return;
    engine::Ref<MovableDecoration> self(this);
    const auto callback = [self](void (MovableDecoration::*step)(), const char* key) {
        // The key joins this decoration with the address of one operation constant, while the call
        // goes through the reference and does nothing once the decoration is gone.
        return DecorationTool::Callback{[self, step] {
                                            if (MovableDecoration* d = self.Get()) (d->*step)();
                                        },
                                        engine::HandlerKey{self.Get(), key}};
    };
    // Takes off the former target's callbacks, which SetDecorationTool would leave subscribed
    // because their keys differ from the new ones.
    tool->ResetDecorationTool();
    tool->SetDecorationTool(this, callback(&MovableDecoration::OnToolConfirmCallback, &CONFIRM_KEY),
                            callback(&MovableDecoration::OnToolDeleteCallback, &DELETE_KEY),
                            callback(&MovableDecoration::OnToolEnterCallback, &ENTER_KEY));
}

void MovableDecoration::OnToolConfirmCallback() {
    // In an illegal position the confirm is ignored and the tool stays attached, so the player has
    // to move the decoration or delete it.
    if (!IsLegal) return;
    if (DecorationTool* tool = Tool()) tool->ResetDecorationTool();
}

void MovableDecoration::OnToolDeleteCallback() {
    Lock();
    gameObject()->SetActive(false);
    if (DecorationTool* tool = Tool()) {
        // A decoration not yet placed legally holds the tool locked, and ResetDecorationTool does
        // nothing on a locked tool, so the unlock has to come first.
        tool->Unlock();
        tool->ResetDecorationTool();
    }
    // The scene and the model drop the decoration before its object is destroyed, as both removals
    // still use its record or pointer.
    if (::P001Scene* scene = P001Scene.Get(); scene && MovableDecorationData)
        scene->MovableDecorationDic.Remove(MovableDecorationData);
    if (GameDataManager* model = GameDataManager::Instance()) model->RemoveMovableDecoration(this);
    engine::Object::Destroy(gameObject());
}

// ---------------------------------------------------------------- touches

void MovableDecoration::OnTouchBeganCallback(engine::SceneObject* /*sender*/, TouchEventData data) {
    if (!CanBeOperated || !IsCreated) return;
    DecorationTool* tool = Tool();
    if (!tool) return; // nothing to select with
    if (tool->Target.Get() != this) {
        // A tool locked for another decoration cannot be taken. The moves and the end of this
        // touch are then ignored too, since both handlers require IsToolTarget.
        if (tool->IsLock) return;
        TakeTool();
    }
    const engine::Vector3 p = transform()->position();
    // Remembers where the decoration was gripped so that it does not jump to the finger. With the
    // decoration at (2, 1) and a touch at (2.5, 1.5) the offset is (0.5, 0.5), and a finger at (4,
    // 3) later asks for (3.5, 2.5).
    curTouchWorldPosOffset = engine::Vector3(data.touchBeganPositionInWorld.x - p.x, data.touchBeganPositionInWorld.y - p.y, p.z);
}

bool MovableDecoration::CheckIsDrag(engine::SceneObject* sender, const TouchEventData& data) {
    const engine::Vector3 origin = sender ? sender->transform()->position() : transform()->position();
    IsDrag = engine::Vector3::Distance(origin, data.touchBeganPositionInWorld) > DRAG_DISTANCE;
    return IsDrag;
}

void MovableDecoration::OnTouchMovedCallback(engine::SceneObject* sender, TouchEventData data) {
    if (!CanBeOperated || !IsCreated || !IsToolTarget()) return;
    if (!IsDrag && !CheckIsDrag(sender, data)) return;
    // While this is false, passing over a legal spot during the drag does not unlock the tool;
    // only a finished placement can.
    IsSetted = false;
    // Only stored here; WhileDragOnUpdate applies it in the next Update, where the floor's edges
    // are handled as well.
    calculateWorldPos = engine::Vector3(data.worldPosition.x - curTouchWorldPosOffset.x,
                                        data.worldPosition.y - curTouchWorldPosOffset.y, transform()->position().z);
}

void MovableDecoration::OnTouchEndedCallback(engine::SceneObject* /*sender*/, TouchEventData /*data*/) {
    if (!CanBeOperated || !IsCreated || !IsToolTarget()) return;
    curTouchWorldPosOffset = engine::Vector3();
    // A touch that did not become a drag merely selects, so nothing is moved or saved.
    if (!IsDrag) return;
    IsDrag = false;
    if (!IsLegal) {
        // Blocks touches while the decoration glides back to its last accepted position. The
        // closing callback unlocks it and sets IsSetted, so legality can be resolved there.
        Lock();
        engine::Ref<MovableDecoration> self(this);
        auto sequence = engine::Tweens::NewSequence();
        sequence->Append(engine::Tweens::DoLocalMove(transform(), lastDragEndLocalPos, SPRING_BACK_SECONDS));
        sequence->AppendCallback([self] {
            if (MovableDecoration* d = self.Get()) {
                d->Unlock();
                d->IsSetted = true;
            }
        });
        // Ties the sequence to this object, which is how OnDestroy finds and stops it.
        sequence->SetTarget(gameObject());
        return;
    }
    // A legal drop becomes the new point to spring back to and is saved in the record at once.
    lastDragEndLocalPos = transform()->localPosition();
    if (ActiveRecord()) {
        ActiveRecord()->LocalPosition = lastDragEndLocalPos;
        ActiveRecord()->SaveDataTemporarily();
    }
    // Lets SetLegality unlock the tool for a new decoration, now that it rests in its place.
    IsSetted = true;
}

// ---------------------------------------------------------------- per frame

float MovableDecoration::LeftEdgeX() const {
    // TransformPoint applies the current scale and position, so the edge follows the decoration's
    // size. Without a record the decoration's own position stands for both edges.
    return ActiveRecord() ? transform()->TransformPoint(ActiveRecord()->SpriteLeft).x : transform()->position().x;
}
float MovableDecoration::RightEdgeX() const {
    return ActiveRecord() ? transform()->TransformPoint(ActiveRecord()->SpriteRight).x : transform()->position().x;
}
float MovableDecoration::MarkerTopY() const {
    const float top = ActiveRecord() ? ActiveRecord()->IndicationTop : 0.0f;
    return transform()->TransformPoint(engine::Vector3(0, top, 0)).y;
}
float MovableDecoration::MarkerBottomY() const {
    const float bottom = ActiveRecord() ? ActiveRecord()->IndicationBottom : 0.0f;
    return transform()->TransformPoint(engine::Vector3(0, bottom, 0)).y;
}

// Moves the decoration to the drag target and, when an edge reaches the side of the drag area,
// scrolls the floor and holds the decoration at that side. If the scene, the record or an area
// marker is missing, it still moves but does not scroll.
void MovableDecoration::WhileDragOnUpdate() {
    if (!IsDrag) return;
    transform()->SetPosition(calculateWorldPos);
    ::P001Scene* scene = P001Scene.Get();
    if (!scene || !ActiveRecord()) return;
    engine::Transform* left = scene->DragAreaLeft.Get();
    engine::Transform* right = scene->DragAreaRight.Get();
    engine::RectTransform* content = scene->ScrollContent.Get();
    if (!left || !right || !content) return;
    const engine::Vector2 anchored = content->anchoredPosition();
    const float width = content->rect().width;
    float newX = 0;
    engine::Transform* edge = nullptr;
    engine::Vector3 edgePoint;
    if (LeftEdgeX() <= left->position().x) {
        // The content may shift by half its width less the margin: width 20 and margin 1 give
        // limits of 9 and -9. Short of the limit it moves one ReachBoundaryContentMoveSpeed per
        // frame; otherwise it is set to the limit.
        const float limit = width * 0.5f - CONTENT_EDGE_MARGIN;
        newX = anchored.x < limit ? anchored.x + ReachBoundaryContentMoveSpeed : limit;
        edge = left;
        edgePoint = ActiveRecord()->SpriteLeft;
    } else if (RightEdgeX() >= right->position().x) {
        const float limit = width * -0.5f + CONTENT_EDGE_MARGIN;
        newX = anchored.x > limit ? anchored.x - ReachBoundaryContentMoveSpeed : limit;
        edge = right;
        edgePoint = ActiveRecord()->SpriteRight;
    } else {
        return;
    }
    content->SetAnchoredPosition(engine::Vector2(newX, anchored.y));
    // Read after the content has moved, so that a shift caused by the scrolling is included.
    engine::Vector3 p = transform()->position();
    // Puts the sprite's edge exactly on the boundary. With the boundary at -5, the decoration at
    // -4.5 and its left edge at -5.5, the edge lies 1 to the left, so the decoration goes to -4.
    p.x = edge->position().x - (transform()->TransformPoint(edgePoint).x - p.x);
    transform()->SetPosition(p);
}

void MovableDecoration::CheckLegality() {
    if (!IsCreated) return;
    ::P001Scene* scene = P001Scene.Get();
    if (!scene || !scene->DragAreaTop || !scene->DragAreaBottom) return;
    // The marker must lie between the top and bottom of the drag area, and touching a border still
    // counts as legal. The sides are not tested here.
    const bool legal = !(MarkerTopY() > scene->DragAreaTop->position().y) &&
                       !(MarkerBottomY() < scene->DragAreaBottom->position().y);
    SetLegality(legal);
}

void MovableDecoration::SetLegality(bool value) {
    // An overlap with another decoration overrides a legal position.
    IsLegal = value && !IsCollidOther;
    ShowRenderer(IndicationEnable, IsLegal);
    ShowRenderer(IndicationDisable, !IsLegal);
    // Unlocks the tool once per new decoration: it must be legal, unresolved and at rest. Setting
    // the flag keeps later frames from undoing a lock taken for another decoration.
    if (IsLegal && !IsResolvedIlegal && IsSetted) {
        IsResolvedIlegal = true;
        if (DecorationTool* tool = Tool()) tool->Unlock();
    }
}

void MovableDecoration::WhileBeingStaticOnUpdate() {
    if (IsDrag || !IsCreated) return;
    // SetLegality has just switched one of the two indicators on, so this has to run after it. At
    // rest, only a selected decoration in an illegal place keeps its indicator.
    if (IsLegal || !IsToolTarget()) {
        ShowRenderer(IndicationEnable, false);
        ShowRenderer(IndicationDisable, false);
    }
    ::P001Scene* scene = P001Scene.Get();
    if (!scene || !scene->DragAreaLeft || !scene->DragAreaRight) return;
    // A decoration counts as in view while part of it is inside; it must be wholly past the left
    // or right side to lose its pictures.
    const bool inView = !(RightEdgeX() < scene->DragAreaLeft->position().x) &&
                        !(LeftEdgeX() > scene->DragAreaRight->position().x);
    DynamicallySetSprite(inView);
}

// The order matters: the drag moves the decoration first, legality is judged at the new position,
// and the resting step then hides indicators that CheckLegality showed. Nothing runs without a
// record.
void MovableDecoration::Update() {
    if (!ActiveRecord()) return;
    WhileDragOnUpdate();
    CheckLegality();
    WhileBeingStaticOnUpdate();
    if (::P001Scene* scene = P001Scene.Get(); scene && scene->DragAreaTop && scene->DragAreaBottom) {
        // The scale follows the height only inside the drag area; beyond it, the decoration keeps
        // the last scale and depth.
        if (MarkerTopY() <= scene->DragAreaTop->position().y && MarkerBottomY() >= scene->DragAreaBottom->position().y)
            CalculateScaleByLocalPos();
    }
    const bool target = IsToolTarget();
    ShowRenderer(IndicationArrow, target);
    // Tool() cannot be null here, because IsToolTarget has just found this decoration in it.
    if (target)
        if (engine::SpriteRenderer* sprite = Sprite.Get()) Tool()->transform()->SetPosition(sprite->transform()->position());
}

// ---------------------------------------------------------------- pictures

void MovableDecoration::ApplyOutlineOnce() {
    if (IsSettedCollider2DPoints) return;
    if (::Collider2DPoints* points = Collider2DPoints.Get(); points && ActiveRecord())
        points->SetPoints(ActiveRecord()->ConfigKey);
    // Set even when no outline could be applied, so the attempt is made only once.
    IsSettedCollider2DPoints = true;
}

// Called each frame while at rest, so the status decides whether there is work: a load starts only
// from NotLoaded, and pictures are dropped only from Loaded. Leaving the view during a load
// changes nothing until the load settles, and a later frame then drops the pictures.
void MovableDecoration::DynamicallySetSprite(bool load) {
    if (load) {
        if (IsLoadedSprites != ELoadSpriteStatus::NotLoaded) return;
        IsLoadedSprites = ELoadSpriteStatus::Loading;
        // Cleared before the loads start, so that an earlier failure does not end the new wait too
        // soon and a new one is not wiped out.
        m_mainFailed = false;
        m_backFailed = false;
        LoadMainSprite([this] { ApplyOutlineOnce(); });
        LoadBackSprite();
        StartRoutine(WaitForPictures());
        return;
    }
    if (IsLoadedSprites != ELoadSpriteStatus::Loaded) return;
    if (engine::SpriteRenderer* r = Sprite.Get()) r->sprite = nullptr;
    if (engine::SpriteRenderer* r = BackSprite.Get()) r->sprite = nullptr;
    IsLoadedSprites = ELoadSpriteStatus::NotLoaded;
}

void MovableDecoration::LoadBackSprite() {
    LoadSpriteAt(
        backSpritePath,
        [this](const std::shared_ptr<engine::Object>& loaded) { ShowLoaded(BackSprite, loaded); },
        [this] { m_backFailed = true; });
}

// Ends with the component (a routine of it); a failed load ends the wait with what arrived.
engine::Routine MovableDecoration::WaitForPictures() {
    for (;;) {
        // A picture is settled when its load failed or its renderer holds a sprite. Both must be
        // settled before the status becomes Loaded, which is what allows them to be dropped later.
        const bool main = m_mainFailed || (Sprite.Get() && Sprite.Get()->sprite);
        const bool back = m_backFailed || (BackSprite.Get() && BackSprite.Get()->sprite);
        if (main && back) break;
        co_await engine::NextFrame{};
    }
    IsLoadedSprites = ELoadSpriteStatus::Loaded;
}

// Stops a spring-back still under way, which would otherwise go on moving the transform of a
// destroyed object.
void MovableDecoration::OnDestroy() { engine::Tweens::Kill(gameObject()); }

void MovableDecoration::Bind(engine::lua::ClassBuilder<MovableDecoration>& c) {
    using M = MovableDecoration;
    c.Base<Decoration>();
    c.Constructor([] { return engine::SceneObject::Create("MovableDecoration")->AddComponent<M>(); });
    c.Enum<ELoadSpriteStatus>("ELoadSpriteStatus", {{"NotLoaded", ELoadSpriteStatus::NotLoaded},
                                                    {"Loading", ELoadSpriteStatus::Loading},
                                                    {"Loaded", ELoadSpriteStatus::Loaded}});
    c.Method("SetSpritePath", [](M& d, const std::string& path) { d.SetSpritePath(path); });
    c.Method("CreateData", [](M& d, int starLevel, const std::string& configKey, const std::string& spritePath) {
        d.CreateData(starLevel, configKey, spritePath);
    });
    // Scripts may pass any base record, but SetData ignores one that is not a movable decoration's
    // record.
    c.Method("SetData", [](M& d, std::shared_ptr<Record> record) { d.SetData(std::move(record)); });
    c.Method("Lock", &M::Lock);
    c.Method("Unlock", &M::Unlock);
    c.Field("Node", &M::Node);
    c.Field("BackSprite", &M::BackSprite);
    c.Field("Collider2D", &M::Collider2D);
    c.Field("Collider2DPoints", &M::Collider2DPoints);
    c.Field("Indication", &M::Indication);
    c.Field("IndicationArrow", &M::IndicationArrow);
    c.Field("IndicationEnable", &M::IndicationEnable);
    c.Field("IndicationDisable", &M::IndicationDisable);
    c.Field("IndicationCapsuleCollider2D", &M::IndicationCapsuleCollider2D);
    c.Field("ReachBoundaryContentMoveSpeed", &M::ReachBoundaryContentMoveSpeed);
    c.Field("DragScrollRect", &M::DragScrollRect);
    c.Field("StandardScale", &M::StandardScale);
    c.Field("PerPosYScaleChange", &M::PerPosYScaleChange);
    // IsCreated and CanBeOperated gate the touch handlers, while IsLegal is recomputed during
    // Update and IsCollidOther is rewritten by trigger contacts, so a value a script reads there
    // may change by the next frame.
    c.Field("IsCreated", &M::IsCreated);
    c.Field("IsResolvedIlegal", &M::IsResolvedIlegal);
    c.Field("CanBeOperated", &M::CanBeOperated);
    c.Field("IsDrag", &M::IsDrag);
    c.Field("IsSetted", &M::IsSetted);
    c.Field("IsCollidOther", &M::IsCollidOther);
    c.Field("IsLegal", &M::IsLegal);
    c.Field("IsLoadedSprites", &M::IsLoadedSprites);
    c.Field("IsSettedCollider2DPoints", &M::IsSettedCollider2DPoints);
    c.Field("P001Scene", &M::P001Scene);
    c.Field("MovableDecorationData", &M::MovableDecorationData);
}

/*
 * Moves a camera over a ground plane from touch gestures, always by way of a goal position.
 * Gestures and the public move calls change mDestPosition; FollowStep then brings the transform
 * towards it each frame. Because the ground-point helpers read the camera's real transform, AtGoal
 * places the camera at the goal for the length of a measurement. Start has to run first, since it
 * builds the ground plane and the first goal.
 */
#include "toolkit/touch/KXCameraMoveZoom.h"

#include <limits>

#include "core/bridge/ZNUtils.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/screen/UiTools.h"

using engine::Input;
using engine::Ray;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {
bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// The finger distance with x over the screen width and y over its height.
float NormalisedDistance(Vector2 a, Vector2 b) {
    // On a 1000 by 500 screen, fingers 300 pixels apart in x and 200 in y give (0.3, 0.4), a
    // distance of 0.5.
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (w <= 0 || h <= 0) return 0;
    return Vector2((a.x - b.x) / w, (a.y - b.y) / h).Magnitude();
}
} // namespace

engine::Camera* KXCameraMoveZoom::camera() const { return GetComponent<engine::Camera>(); }

template <class F>
void KXCameraMoveZoom::AtGoal(F&& f) {
    // f may change mDestPosition, but the camera does not follow until FollowStep: the old
    // position is put back, which also discards any move f makes itself.
    engine::Transform* t = transform();
    const Vector3 saved = t->position();
    t->SetPosition(mDestPosition);
    f();
    t->SetPosition(saved);
}

void KXCameraMoveZoom::Start() {
    mPause = false;
    // The plane is built here once, so GroundHeight has to be set before Start; a later change
    // does not move the plane.
    mGroundPlane = engine::Plane(Vector3(0, 1, 0), Vector3(0, GroundHeight, 0));
    mDestPosition = transform()->position();
    mLastScreenPos = Vector2(0, 0);
    m2PointDistance = 0;
    mIsObstacleTouched = false;
    mDestPosition = ClampCameraDis(mDestPosition, transform()->forward(), MinCameraDis, MaxCameraDis);
}

void KXCameraMoveZoom::Update() {
    if (mPause) return;
    // Touches come first so that a goal changed in this frame is already followed in it. A pause
    // stops both, including easing still under way.
    TouchStep();
    FollowStep();
}

void KXCameraMoveZoom::FollowStep() {
    engine::Transform* t = transform();
    if (t->position() == mDestPosition) return;
    // Covers a share of the remaining way: at 0.02 s a frame and a smoothness of 5, a tenth of it.
    // Zero or less jumps straight to the goal.
    if (MoveSmoothness > 0)
        t->SetPosition(Vector3::Lerp(t->position(), mDestPosition, engine::Time::deltaTime() * MoveSmoothness));
    else
        t->SetPosition(mDestPosition);
}

bool KXCameraMoveZoom::TouchStartsOnObstacle(Vector2 position) const {
    if (IsUiObstacle) {
        // Whatever collider the UI camera's ray meets counts, with no layer test.
        if (engine::Camera* ui = UiTools::uiCamera())
            if (engine::Physics::Raycast(ui->ScreenPointToRay(position))) return true;
    }
    engine::Camera* own = camera();
    if (!own) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(own->ScreenPointToRay(position), hit)) return false;
    engine::Transform* t = hit.transform();
    return t && engine::Camera::SeesLayer(ObstacleLayer, t->gameObject()->layer);
}

bool KXCameraMoveZoom::ObstacleLatched() {
    const int count = Input::touchCount();
    if (mIsObstacleTouched) {
        for (int i = 0; i < count; ++i)
            if (!IsOver(Input::GetTouch(i).phase)) return true;
        // Reached when no finger is down any more, or all are ending; a new touch can start a
        // gesture from the next frame on.
        mIsObstacleTouched = false;
    } else if (count > 0 && Input::GetTouch(0).phase == TouchPhase::Began) {
        // Only the first finger's start is tested, so a second finger landing on an obstacle does
        // not interrupt a running gesture.
        if (TouchStartsOnObstacle(Input::GetTouch(0).position)) {
            mIsObstacleTouched = true;
            return true;
        }
    }
    return false;
}

void KXCameraMoveZoom::TouchStep() {
    if (ObstacleLatched()) return;
    const int count = Input::touchCount();
    // Three or more fingers do nothing.
    if (count == 2) {
        const Touch first = Input::GetTouch(0);
        const Touch second = Input::GetTouch(1);
        // The end is tested before start and movement. The finger that stays down becomes the new
        // pan start, so going from pinch to pan does not make the view jump.
        if (IsOver(first.phase) || IsOver(second.phase))
            OnDoubleTouchEnd(IsOver(first.phase) ? second.position : first.position, 0);
        else if (first.phase == TouchPhase::Began || second.phase == TouchPhase::Began)
            OnDoubleTouchBegin((first.position + second.position) / 2.0f,
                               NormalisedDistance(first.position, second.position));
        else if (first.phase == TouchPhase::Moved || second.phase == TouchPhase::Moved)
            OnDoubleMoving(NormalisedDistance(first.position, second.position));
    } else if (count == 1) {
        const Touch t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Moved)
            OnSingleMoving(t.position);
        else if (t.phase == TouchPhase::Began)
            OnSingleTouchBegin(t.position);
    }
}

void KXCameraMoveZoom::OnSingleTouchBegin(Vector2 position) { mLastScreenPos = position; }

void KXCameraMoveZoom::OnSingleMoving(Vector2 position) {
    if (!CanMove) return;
    Vector3 from, to;
    // If either ray misses the ground, mLastScreenPos stays as it was, and the next move that hits
    // covers the whole stretch.
    if (!CalcHitGroundPointByScreenPos(mLastScreenPos, from) || !CalcHitGroundPointByScreenPos(position, to)) return;
    // With MoveRatio -1, a finger going from ground x 2 to x 5 shifts the goal by -3, which brings
    // the grabbed ground under the finger.
    mDestPosition += (to - from) * MoveRatio;
    mLastScreenPos = position;
    LimitMoving();
}

void KXCameraMoveZoom::OnDoubleTouchBegin(Vector2 focusInScreen, float d) {
    // This ground point is the anchor that OnDoubleMoving keeps under the pinch centre until the
    // next pinch begins.
    CalcHitGroundPointByScreenPos(focusInScreen, mLastHitGroundPos);
    mLastScreenPos = focusInScreen;
    m2PointDistance = d;
}

void KXCameraMoveZoom::OnDoubleMoving(float d) {
    if (!CanZoom) return;
    const Vector3 forward = transform()->forward();
    // Spreading the fingers from 0.3 to 0.5 with ZoomInRatio 1 moves the goal 0.2 forward.
    mDestPosition += forward * ((d - m2PointDistance) * ZoomInRatio);
    mDestPosition = ClampCameraDis(mDestPosition, forward, MinCameraDis, MaxCameraDis);
    Vector3 underCentre;
    // Measured after the clamp and from the goal, since the real camera may still be easing behind
    // it.
    AtGoal([&] { CalcHitGroundPointByScreenPos(mLastScreenPos, underCentre); });
    OnZoom.Invoke(this, CalcDistanceOfPointToGround(mDestPosition, forward));
    // Puts the anchor back under the centre. When both rays met the ground the shift is
    // horizontal, so the distance just given to OnZoom still holds.
    mDestPosition += mLastHitGroundPos - underCentre;
    m2PointDistance = d;
}

void KXCameraMoveZoom::OnDoubleTouchEnd(Vector2 focusInScreen, float) { mLastScreenPos = focusInScreen; }

void KXCameraMoveZoom::Play(bool needSavePos) {
    mPause = false;
    mIsObstacleTouched = true;
    // Makes the camera's present place the goal, which cancels leftover easing; otherwise the
    // camera goes on towards the old goal.
    if (needSavePos) SavePosition();
}

void KXCameraMoveZoom::SavePosition() { mDestPosition = transform()->position(); }

void KXCameraMoveZoom::FixPositionToDest() { transform()->SetPosition(mDestPosition); }

void KXCameraMoveZoom::MoveToTarget(const Vector3& target, const Vector2& ancInViewPort) {
    Vector3 seen;
    AtGoal([&] { CalcHitGroundPointByViewPoint(ancInViewPort, seen); });
    // If the anchor sees (2, 0, 3) and the target is (5, 0, 3), the goal moves by 3 in x. A target
    // off the ground plane changes the goal's height too.
    mDestPosition += target - seen;
    LimitMoving();
}

void KXCameraMoveZoom::LimitTargetInViewPortRegion(const Vector3& target, const Vector2& screenMinViewPort,
                                                   const Vector2& screenMaxViewPort) {
    AtGoal([&] {
        engine::Camera* own = camera();
        if (!own) return;
        // A target above the ground is replaced by the ground point it covers as seen from the
        // goal.
        const Ray toTarget(mDestPosition, target - mDestPosition);
        float enter = 0;
        const Vector3 onGround = mGroundPlane.Raycast(toTarget, enter) ? toTarget.GetPoint(enter) : Vector3::zero;
        const Vector3 v = own->WorldToViewportPoint(onGround);
        const Vector2 seen(v.x, v.y);
        const Vector2 kept(engine::Mathf::Clamp(seen.x, screenMinViewPort.x, screenMaxViewPort.x),
                           engine::Mathf::Clamp(seen.y, screenMinViewPort.y, screenMaxViewPort.y));
        if (kept == seen) return;
        Vector3 there;
        CalcHitGroundPointByViewPoint(kept, there);
        // A point seen at x 0.9 with a maximum of 0.8 is to appear at 0.8: the goal moves by the
        // gap between it and the ground now seen there.
        mDestPosition += onGround - there;
    });
    // Runs last, so the ground polygon wins over the viewport region.
    LimitMoving();
}

void KXCameraMoveZoom::SetCameraDisToGround(float d) {
    const Vector3 forward = transform()->forward();
    const Ray ahead(transform()->position(), forward);
    float enter = 0;
    // Measured from the camera's real place, not the goal, so a move still being eased is
    // replaced.
    const Vector3 ground = mGroundPlane.Raycast(ahead, enter) ? ahead.GetPoint(enter) : Vector3::zero;
    // Backs off from the ground point ahead, which stays in the centre; with the default limits a
    // d of 80 gives 50.
    mDestPosition = ground - forward * engine::Mathf::Clamp(d, MinCameraDis, MaxCameraDis);
}

Vector3 KXCameraMoveZoom::ClampCameraDis(const Vector3& position, const Vector3& lookDir, float min,
                                         float max) const {
    float t = 0;
    if (position.y > GroundHeight) {
        const Ray look(position, lookDir);
        mGroundPlane.Raycast(look, t);
        // With limits 10 and 50, a distance of 60 moves 10 forward here; a distance of 4 gives -6
        // below, which is 6 backwards.
        if (t > max) return look.GetPoint(t - max);
        if (t < min) return look.GetPoint(t - min);
        return position;
    }
    // At or below the ground the way out is backwards: 3 to reach the surface and a min of 10 give
    // 13 against the view direction.
    const Ray back(position, -lookDir);
    mGroundPlane.Raycast(back, t);
    return back.GetPoint(t + min);
}

bool KXCameraMoveZoom::CalcHitGroundPointByScreenPos(Vector2 screen, Vector3& hit) const {
    // Set first because several callers ignore the result and go on with the point.
    hit = Vector3::zero;
    engine::Camera* own = camera();
    if (!own) return false;
    const Ray ray = own->ScreenPointToRay(screen);
    float enter = 0;
    if (!mGroundPlane.Raycast(ray, enter)) return false;
    hit = ray.GetPoint(enter);
    return true;
}

bool KXCameraMoveZoom::CalcHitGroundPointByViewPoint(Vector2 viewport, Vector3& hit) const {
    hit = Vector3::zero;
    engine::Camera* own = camera();
    if (!own) return false;
    const Ray ray = own->ViewportPointToRay(Vector3(viewport.x, viewport.y, 0));
    float enter = 0;
    if (!mGroundPlane.Raycast(ray, enter)) return false;
    hit = ray.GetPoint(enter);
    return true;
}

float KXCameraMoveZoom::CalcDistanceOfPointToGround(const Vector3& point, const Vector3& dir) const {
    float enter = 0;
    return mGroundPlane.Raycast(Ray(point, dir), enter) ? enter : 0.0f;
}

Vector3 KXCameraMoveZoom::FixedPointToGroundRegionEdge(const Vector3& point) const {
    const std::size_t n = GroundRegionPolys.size();
    if (n == 0) return point;
    // The y of these flat vectors holds the world z, as in GroundRegionPolys.
    const Vector2 flat(point.x, point.z);
    float best = std::numeric_limits<float>::infinity();
    Vector2 nearest = flat;
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 closest;
        float d = 0;
        // Pairs each corner with the one before it; for i = 0 of 4 that is corner 3, which closes
        // the polygon without repeating a corner.
        ZNUtils::ClosestPointOnLine(GroundRegionPolys[i], GroundRegionPolys[(i + n - 1) % n], flat, closest, d);
        if (d < best) {
            best = d;
            nearest = closest;
        }
    }
    return Vector3(nearest.x, GroundHeight, nearest.y);
}

void KXCameraMoveZoom::LimitMoving() {
    // No polygon means no limit.
    if (GroundRegionPolys.empty()) return;
    AtGoal([&] {
        Vector3 centre;
        CalcHitGroundPointByViewPoint(Vector2(0.5f, 0.5f), centre);
        // If the view centre is at x 12 and the nearest edge point at x 10, the goal moves by -2
        // in x. Both points lie at ground height, so the camera's height is kept.
        if (!ZNUtils::IsPointInPoly(Vector2(centre.x, centre.z), GroundRegionPolys))
            mDestPosition += FixedPointToGroundRegionEdge(centre) - centre;
    });
}

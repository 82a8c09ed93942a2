#pragma once
// On a perspective camera looking down on a horizontal ground plane: one finger drags the ground (the camera
// pans so that the ground point under the finger follows it), two fingers pinch to move the camera along its
// view direction while the ground point under the pinch centre stays put. The camera keeps its distance to the
// ground within limits and the centre of its view inside a ground polygon, and eases towards a goal position
// each frame instead of jumping. Touches that start on something the UI camera sees or on an obstacle layer
// are ignored until every finger has lifted; without a UI camera nothing counts as UI.
#include <vector>

#include "engine/math/Plane.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

class KXCameraMoveZoom : public engine::Component {
public:
    // Sender and the goal's distance to the ground along the view direction.
    using EventZoomInOut = engine::Event<KXCameraMoveZoom*, float>;

    EventZoomInOut OnZoom;
    float GroundHeight = 0;
    float MoveRatio = -1;
    float ZoomInRatio = 1;
    float MoveSmoothness = 1;
    float MinCameraDis = 10;
    float MaxCameraDis = 50;
    std::vector<engine::Vector2> GroundRegionPolys; // x, z of the ground
    bool CanMove = true;
    bool CanZoom = true;
    bool IsUiObstacle = true;
    int ObstacleLayer = 0;

    void Pause() { mPause = true; }
    // Fingers already down are ignored until all have lifted.
    void Play(bool needSavePos);
    void SavePosition();
    void FixPositionToDest();
    void MoveToTarget(const engine::Vector3& target, const engine::Vector2& ancInViewPort);
    void MoveToTarget(const engine::Vector3& target) { MoveToTarget(target, engine::Vector2(0.5f, 0.5f)); }
    void LimitTargetInViewPortRegion(const engine::Vector3& target, const engine::Vector2& screenMinViewPort,
                                     const engine::Vector2& screenMaxViewPort);
    void LimitTargetInViewPortRegion(const engine::Vector3& target, float minX, float minY, float maxX, float maxY) {
        LimitTargetInViewPortRegion(target, engine::Vector2(minX, minY), engine::Vector2(maxX, maxY));
    }
    void SetCameraDisToGround(float d);

    // The gesture processor's events, for wiring; the component's own frame step calls them too.
    void OnSingleTouchBegin(engine::Vector2 position);
    void OnSingleMoving(engine::Vector2 position);
    void OnSingleTouchEnd(engine::Vector2) {}
    void OnDoubleTouchBegin(engine::Vector2 focusInScreen, float d);
    void OnDoubleMoving(float d);
    void OnDoubleTouchEnd(engine::Vector2 focusInScreen, float);

    const engine::Vector3& destPosition() const { return mDestPosition; }
    bool isObstacleTouched() const { return mIsObstacleTouched; }
    bool isPaused() const { return mPause; }

    void Start() override;
    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("GroundHeight", GroundHeight);
        v("MoveRatio", MoveRatio);
        v("ZoomInRatio", ZoomInRatio);
        v("MoveSmoothness", MoveSmoothness);
        v("MinCameraDis", MinCameraDis);
        v("MaxCameraDis", MaxCameraDis);
        v("GroundRegionPolys", GroundRegionPolys);
        v("CanMove", CanMove);
        v("CanZoom", CanZoom);
        v("IsUiObstacle", IsUiObstacle);
        v("ObstacleLayer", ObstacleLayer);
    }

private:
    void TouchStep();
    void FollowStep();
    // True when the touches of this frame are to be ignored.
    bool ObstacleLatched();
    bool TouchStartsOnObstacle(engine::Vector2 position) const;

    engine::Vector3 ClampCameraDis(const engine::Vector3& position, const engine::Vector3& lookDir, float min,
                                   float max) const;
    // The ground point under a screen (pixels) or viewport (0..1) point seen from the camera's current place;
    // false with the zero point when the ray does not meet the ground ahead.
    bool CalcHitGroundPointByScreenPos(engine::Vector2 screen, engine::Vector3& hit) const;
    bool CalcHitGroundPointByViewPoint(engine::Vector2 viewport, engine::Vector3& hit) const;
    // Along dir to the ground; 0 when the ray misses it.
    float CalcDistanceOfPointToGround(const engine::Vector3& point, const engine::Vector3& dir) const;
    engine::Vector3 FixedPointToGroundRegionEdge(const engine::Vector3& point) const;
    void LimitMoving();
    // Runs f with the camera standing at the goal, then puts it back.
    template <class F>
    void AtGoal(F&& f);
    engine::Camera* camera() const;

    engine::Plane mGroundPlane{engine::Vector3(0, 1, 0), engine::Vector3(0, 0, 0)};
    engine::Vector3 mDestPosition;
    engine::Vector2 mLastScreenPos;
    engine::Vector3 mLastHitGroundPos;
    float m2PointDistance = 0;
    bool mIsObstacleTouched = false;
    bool mPause = false;
};

#pragma once
// Reads the device's touches once per frame and raises one- and two-finger gesture events with screen
// positions and a finger distance normalised by the main camera's pixel size. With UIObstacle set, touches
// that start on a 3D collider seen by the UI camera raise nothing until every finger has lifted; without a UI
// camera nothing counts as an obstacle. Moves nothing itself.
#include "core/services/ED_1Param.h"
#include "core/services/ED_2Param.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

class KXGestureProcessor : public engine::Component {
public:
    ED_1Param<engine::Vector2> onSingleTouchBegin;
    ED_1Param<engine::Vector2> onSingleMoving;
    ED_1Param<engine::Vector2> onSingleTouchEnd;
    ED_2Param<engine::Vector2, float> onDoubleTouchBegin; // centre in pixels, distance
    ED_1Param<float> onDoubleMoving;                      // distance
    ED_2Param<engine::Vector2, float> onDoubleTouchEnd;   // position, 0
    bool UIObstacle = false;

    bool isObstacleTouched() const { return mIsObstacleTouched; }

    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("UIObstacle", UIObstacle);
    }

private:
    bool mIsObstacleTouched = false;
};

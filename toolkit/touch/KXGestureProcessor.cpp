/*
 * Turns the current touch list into gesture events each frame, keeping only the obstacle flag
 * between frames. The flag is settled first, and while it holds the method returns before any
 * event. After that the touch count picks the two-finger or the one-finger branch, and three or
 * more fingers raise nothing.
 */
#include "toolkit/touch/KXGestureProcessor.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "toolkit/screen/UiTools.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

namespace {
bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
} // namespace

void KXGestureProcessor::Update() {
    const int count = Input::touchCount();
    if (mIsObstacleTouched) {
        for (int i = 0; i < count; ++i)
            if (!IsOver(Input::GetTouch(i).phase)) return;
        mIsObstacleTouched = false;
    } else if (count > 0 && Input::GetTouch(0).phase == TouchPhase::Began && UIObstacle) {
        // Tested only as the first touch begins, so a finger that joins later does not start a
        // block.
        if (engine::Camera* ui = UiTools::uiCamera()) {
            if (engine::Physics::Raycast(ui->ScreenPointToRay(Input::GetTouch(0).position))) {
                mIsObstacleTouched = true;
                return;
            }
        }
    }

    if (count == 2) {
        const Touch first = Input::GetTouch(0);
        const Touch second = Input::GetTouch(1);
        float distance = 0;
        if (engine::Camera* main = engine::Camera::main()) {
            const Vector2 size(static_cast<float>(main->pixelWidth()), static_cast<float>(main->pixelHeight()));
            // Each axis is divided by its own size: on a 1000 by 500 screen, 200 pixels give 0.2
            // sideways but 0.4 upwards.
            const Vector2 a(first.position.x / size.x, first.position.y / size.y);
            const Vector2 b(second.position.x / size.x, second.position.y / size.y);
            distance = (a - b).Magnitude();
        }
        if (IsOver(first.phase) || IsOver(second.phase)) {
            // An end outranks a begin or a move in the same frame. The position passed is that of
            // the finger still down, or the second one's if both are over.
            onDoubleTouchEnd.Invoke(IsOver(first.phase) ? second.position : first.position, 0.0f);
        } else if (first.phase == TouchPhase::Began || second.phase == TouchPhase::Began) {
            onDoubleTouchBegin.Invoke((first.position + second.position) / 2.0f, distance);
        } else if (first.phase == TouchPhase::Moved || second.phase == TouchPhase::Moved) {
            onDoubleMoving.Invoke(distance);
        }
    } else if (count == 1) {
        const Touch t = Input::GetTouch(0);
        switch (t.phase) {
        case TouchPhase::Moved: onSingleMoving.Invoke(t.position); break;
        case TouchPhase::Began: onSingleTouchBegin.Invoke(t.position); break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: onSingleTouchEnd.Invoke(t.position); break;
        default: break;
        }
    }
}

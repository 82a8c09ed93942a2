#pragma once
// A world for the touch components: the 1920 x 1080 screen of the UI fixture, an orthographic main camera
// (half height 5 world units) at z = -10 looking along +z, a 3D box on the left, a 2D box on the right, and
// fingers and the mouse fed through the engine's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/setup/EngineClasses.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "toolkit/ToolkitBindings.h"

namespace touchtest {

using namespace engine;

class TouchFixture : public uitest::UiFixture {
protected:
    TouchFixture() {
        RegisterToolkitTypes();
        SceneObject* cameraObject = SceneObject::Create("Main Camera");
        cameraObject->tag = Camera::MAIN_CAMERA_TAG;
        cameraObject->transform()->SetPosition(Vector3(0, 0, -10));
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        box = SceneObject::Create("Box");
        box->transform()->SetPosition(Vector3(-3, 0, 0));
        box->AddComponent<BoxCollider>()->size = Vector3(2, 2, 2);
        flat = SceneObject::Create("Flat");
        flat->transform()->SetPosition(Vector3(3, 0, 0));
        flat->AddComponent<BoxCollider2D>()->size = Vector2(2, 2);
    }

    // Where an object's centre shows on the screen.
    Vector2 OnScreen(SceneObject* o) const {
        Vector3 s = camera->WorldToScreenPoint(o->transform()->position());
        return Vector2(s.x, s.y);
    }
    // A finger down, one frame, each move one frame, up, one frame.
    void Swipe(int finger, Vector2 from, const std::vector<Vector2>& offsets) {
        InputSimulator::PressTouch(finger, from);
        Frame();
        Vector2 at = from;
        for (Vector2 o : offsets) {
            at = from + o;
            InputSimulator::MoveTouch(finger, at);
            Frame();
        }
        InputSimulator::ReleaseTouch(finger, at);
        Frame();
    }

    Camera* camera = nullptr;
    SceneObject* box = nullptr;
    SceneObject* flat = nullptr;
};

// An interpreter with the engine's and the toolkit's classes.
class ToolkitScript {
public:
    ToolkitScript() {
        AddEngineClasses(m_classes);
        AddToolkitClasses(m_classes);
        std::string error;
        EXPECT_TRUE(m_classes.RegisterInto(state, &error)) << error;
    }
    ::testing::AssertionResult Run(const std::string& code) const {
        LuaCallResult r = state.DoString(code, "test");
        if (r.ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << r.error << "\n" << r.traceback;
    }
    LuaState state;

private:
    lua::ClassList m_classes;
};

} // namespace touchtest

#pragma once
// A 200 x 100 screen, black, with an orthographic main camera showing world x 0..200 and y 0..100 one unit
// per pixel, a KXScratch on it, and frames at 60 per second each composing the screen.
#include <gtest/gtest.h>

#include "engine/input/InputSimulator.h"
#include "engine/render/Compositor.h"
#include "engine/render/RenderTypes.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "toolkit/ToolkitBindings.h"
#include "toolkit/paint/KXScratch.h"

namespace scratch_test {

using namespace engine;

constexpr int WIDTH = 200;
constexpr int HEIGHT = 100;

class ScratchTest : public render_test::RenderTest {
protected:
    ScratchTest() : RenderTest(WIDTH, HEIGHT) {
        RegisterToolkitTypes();
        RegisterRenderTypes(); // effect templates are copied by type name
        camera = render_test::PixelCamera(WIDTH, HEIGHT);
        scratch = camera->gameObject()->AddComponent<KXScratch>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.Step(1.0f / 60);
            Compositor::RenderScreen();
        }
    }
    Camera* camera = nullptr;
    KXScratch* scratch = nullptr;
};

} // namespace scratch_test

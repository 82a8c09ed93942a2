#pragma once
// Scenes and pointer moves for the tests of paged scroll views, on the current runtime's 1/60 s frames.
#include <string>

#include "engine/input/InputSimulator.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

inline void PagerFrame() { engine::Runtime::Current()->Step(1.0f / 60); }

// A "Content" under `frame` holding `count` pages of 400 x 300, "Page0" on, side by side or (not horizontal)
// one below the other.
inline engine::RectTransform* MakePages(engine::SceneObject* frame, int count, bool horizontal) {
    using engine::Vector2;
    engine::SceneObject* content = engine::SceneObject::Create("Content");
    content->SetParent(frame, false);
    auto* contentRect = content->AddComponent<engine::RectTransform>();
    const auto n = static_cast<float>(count);
    contentRect->SetSizeDelta(horizontal ? Vector2(400 * n, 300) : Vector2(400, 300 * n));
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* page = engine::SceneObject::Create("Page" + std::to_string(i));
        page->SetParent(content, false);
        auto* r = page->AddComponent<engine::RectTransform>();
        r->SetSizeDelta({400, 300});
        r->SetAnchoredPosition(horizontal ? Vector2(400.0f * i, 0) : Vector2(0, -300.0f * i));
    }
    return contentRect;
}

// The mouse pressed at `from`, moved by d in even steps over the given frames, released.
inline void DragMouse(engine::Vector2 from, engine::Vector2 d, int frames) {
    engine::InputSimulator::PressMouse(from);
    PagerFrame();
    for (int i = 1; i <= frames; ++i) {
        engine::InputSimulator::MoveMouse(from + d * (static_cast<float>(i) / frames));
        PagerFrame();
    }
    engine::InputSimulator::ReleaseMouse(from + d);
    PagerFrame();
}

inline void ClickMouse(engine::Vector2 at) {
    engine::InputSimulator::PressMouse(at);
    PagerFrame();
    engine::InputSimulator::ReleaseMouse(at);
    PagerFrame();
}

// A tap at `at` while another finger is down elsewhere.
inline void TapWithSecondFinger(engine::Vector2 at) {
    engine::InputSimulator::PressTouch(1, {100, 100});
    engine::InputSimulator::PressTouch(2, at);
    PagerFrame();
    engine::InputSimulator::ReleaseTouch(2);
    PagerFrame();
}

} // namespace uitest

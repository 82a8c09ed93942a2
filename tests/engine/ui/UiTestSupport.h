#pragma once
// Shared set-up for the UI tests: a runtime with a 1920 x 1080 screen, canvases, images, an event system
// and a component that records every notification it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSimulator.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ICameraProjection.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

using namespace engine;

// Writes "kind:object" for every notification.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public IScrollHandler {
public:
    explicit Recorder(std::vector<std::string>* log = nullptr) : m_log(log) {}
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Note("init"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData& e) override {
        Note("drag");
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
    void OnScroll(PointerEventData&) override { Note("scroll"); }
    Vector2 lastDelta;

private:
    void Note(const std::string& kind) {
        if (m_log) m_log->push_back(kind + ":" + gameObject()->name);
    }
    std::vector<std::string>* m_log;
};

// An orthographic camera looking along +z from its position; `size` is half the view height in world units.
class TestCamera : public Component, public ICameraProjection {
public:
    float size = 5.0f;
    float cameraDepth = 0.0f;
    Vector3 WorldToScreenPoint(const Vector3& w) const override {
        Vector3 local = transform()->InverseTransformPoint(w);
        float ppu = Screen::height() / (2 * size);
        return Vector3(local.x * ppu + Screen::width() * 0.5f, local.y * ppu + Screen::height() * 0.5f, local.z);
    }
    Vector3 ScreenToWorldPoint(const Vector3& s) const override {
        float ppu = Screen::height() / (2 * size);
        return transform()->TransformPoint(
            Vector3((s.x - Screen::width() * 0.5f) / ppu, (s.y - Screen::height() * 0.5f) / ppu, s.z));
    }
    Ray ScreenPointToRay(const Vector2& s) const override {
        return Ray(ScreenToWorldPoint(Vector3(s.x, s.y, 0)), transform()->forward());
    }
    float depth() const override { return cameraDepth; }
};

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        Log::SetConsoleEcho(false);
        RegisterUiTypes();
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) Runtime::Current()->Step(1.0f / 60);
    }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, RenderMode mode = RenderMode::ScreenSpaceOverlay) {
        SceneObject* o = SceneObject::Create(name);
        auto* c = o->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        c->SetRenderMode(mode);
        return c;
    }

    // A centred image of the given size at a position relative to the parent's centre.
    Image* MakeImage(const std::string& name, Component* parent, Vector2 position, Vector2 size) {
        SceneObject* o = SceneObject::Create(name);
        o->SetParent(parent->gameObject(), false);
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return o->AddComponent<Image>();
    }

    EventSystem* MakeEventSystem() {
        SceneObject* o = SceneObject::Create("EventSystem");
        auto* es = o->AddComponent<EventSystem>();
        o->AddComponent<StandaloneInputModule>();
        return es;
    }

    // Screen point of the centre of a rect in an overlay canvas (its world position).
    static Vector2 Centre(Component* c) {
        Vector3 p = c->transform()->position();
        return Vector2(p.x, p.y);
    }

    std::string TopHit(Vector2 point) {
        EventSystem* es = EventSystem::current;
        PointerEventData data(es);
        data.position = point;
        std::vector<RaycastResult> hits;
        es->RaycastAll(data, hits);
        return hits.empty() ? std::string() : hits.front().gameObject->name;
    }

    // Declared before the runtime, so that it outlives the exits sent while the runtime shuts down.
    std::vector<std::string> log;
    Runtime rt;
};

} // namespace uitest

#include "startup/devtools/FPSCounter.h"

#include <cmath>

#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

namespace {
engine::SceneObject* ParentObject(engine::SceneObject* self) { return self->parent() ? self->parent() : self; }
} // namespace

void FPSCounter::RegisterType() { engine::ComponentRegistry::Register<FPSCounter>("FPSCounter"); }

std::string FPSCounter::Display(int fps) {
    std::string text = display;
    text.replace(text.find("{0}"), 3, std::to_string(fps));
    return text;
}

void FPSCounter::Start() {
    m_FpsNextPeriod = engine::Time::realtimeSinceStartupAsDouble() + fpsMeasurePeriod;
    // The frame that starts the counter ends where the first period begins, so it is not counted.
    m_startFrame = engine::Time::frameCount();
    m_Text = gameObject()->GetComponent<engine::Text>();
    engine::SceneObject* parent = ParentObject(gameObject());
    engine::SceneObject::DontDestroyOnLoad(parent);
    if (!engine::Application::isDebugBuild()) engine::Object::Destroy(parent);
}

void FPSCounter::Update() {
    if (IsDoomed() || engine::Time::frameCount() == m_startFrame) return;
    ++m_FpsAccumulator;
    const double t = engine::Time::realtimeSinceStartupAsDouble();
    if (t <= m_FpsNextPeriod) return;
    const double period = (t - m_FpsNextPeriod) + fpsMeasurePeriod;
    // Summed frame times carry rounding noise; a steady 60 frames a second must read 60, not 59.
    m_CurrentFps = static_cast<int>(std::floor(m_FpsAccumulator / period + 1e-3));
    m_FpsAccumulator = 0;
    m_FpsNextPeriod = t + fpsMeasurePeriod;
    if (engine::Text* text = m_Text.Get()) text->SetText(Display(m_CurrentFps));
}

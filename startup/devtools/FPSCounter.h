#pragma once
// A label that shows the measured frame rate, "{0} FPS", refreshed every half second of real time. Only in
// debug builds: in any other build it removes its parent object (and itself with it) when it starts.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

class FPSCounter : public engine::Component {
public:
    static constexpr float fpsMeasurePeriod = 0.5f;
    static constexpr const char* display = "{0} FPS";

    int m_FpsAccumulator = 0;
    double m_FpsNextPeriod = 0;
    int m_CurrentFps = 0;
    engine::Ref<engine::Text> m_Text;

    // The label text for a rate.
    static std::string Display(int fps);

    void Start() override;
    void Update() override;

    static void RegisterType();

private:
    int m_startFrame = -1;
};

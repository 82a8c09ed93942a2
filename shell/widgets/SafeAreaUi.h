#pragma once
// Fits a panel's anchors to a safe area derived from the screen's aspect ratio: on a screen longer than
// 1.8277777 : 1 an inset of 100 pixels on both ends of the long side, else the whole screen (the device's own
// reported safe area is not consulted). Re-checked every frame; re-anchored only on a change.
#include <array>

#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace TAVRO::MODULE {

class SafeAreaUi : public engine::Component {
public:
    enum class SimDevice { None = 0, iPhoneX = 1, iPhoneXsMax = 2 };

    static constexpr float LONG_SCREEN_RATIO = 1.8277777f;
    static constexpr float INSET = 100.0f;

    // Inside the editor only: a simulated notch device.
    SimDevice Sim = SimDevice::None;
    // Normalised safe areas, portrait then landscape.
    std::array<engine::Rect, 2> NSA_iPhoneX{engine::Rect(0, 0.04187192f, 1, 0.9039409f),
                                            engine::Rect(0.054187194f, 0.056f, 0.89162564f, 0.944f)};
    std::array<engine::Rect, 2> NSA_iPhoneXsMax{engine::Rect(0, 0.03794643f, 1, 0.9129464f),
                                                engine::Rect(0.04910714f, 0.050724637f, 0.90178573f, 0.9492754f)};
    engine::Ref<engine::RectTransform> Panel;
    engine::Rect LastSafeArea{0, 0, 0, 0};
    bool ConformX = true;
    bool ConformY = true;

    static bool IsIphoneXSeries();
    engine::Rect GetSafeArea() const;
    void ApplySafeArea(engine::Rect r);
    void Refresh();

    void Awake() override;
    void Update() override { Refresh(); }
};

} // namespace TAVRO::MODULE

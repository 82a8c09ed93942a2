#pragma once
// Keeps a world object pinned to one of nine points of the screen's safe area, re-applied within a frame of
// any change of the safe area, anchor, screen size or the object's world scale. Long screens (aspect above
// 1.8277777) get a fixed 100-pixel inset on the long side; inside the development editor a simulated notch
// device may replace the safe area.
#include <array>

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GameViewAnchor : public engine::Component {
public:
    enum class GameViewAnchorPos { Top_Left = 0, Top_Right = 1, Top = 2, Left = 3, Right = 4, Bottom = 5, Bottom_Left = 6, Bottom_Right = 7, Center = 8 };
    enum class SimDevice { None = 0, iPhoneX = 1, iPhoneXsMax = 2 };

    bool ConformX = true;
    bool ConformY = true;
    engine::Ref<engine::Camera> followCamera;
    GameViewAnchorPos anchorPostion = GameViewAnchorPos::Top_Left;
    SimDevice Sim = SimDevice::None;
    // Fractions of the screen: element 0 for portrait, element 1 for landscape.
    std::array<engine::Rect, 2> NSA_iPhoneX{engine::Rect(0.0f, 0.04187192f, 1.0f, 0.9039409f),
                                            engine::Rect(0.054187194f, 0.056f, 0.89162564f, 0.944f)};
    std::array<engine::Rect, 2> NSA_iPhoneXsMax{engine::Rect(0.0f, 0.03794643f, 1.0f, 0.9129464f),
                                                engine::Rect(0.04910714f, 0.050724637f, 0.90178573f, 0.9492754f)};

    static bool IsIphoneXSeries();
    // The safe area in pixels, origin bottom-left, with the long-screen inset or the simulated device applied.
    engine::Rect GetSafeArea() const;

    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("ConformX", ConformX);
        v("ConformY", ConformY);
        v("followCamera", followCamera);
        v("anchorPostion", anchorPostion);
        v("Sim", Sim);
    }

private:
    void ApplySafeArea(engine::Rect r);

    engine::Rect _lastSafeArea{0, 0, 0, 0};
    GameViewAnchorPos _lastAnchorPos = GameViewAnchorPos::Top_Left;
    int _lastScreenWidth = 0;
    int _lastScreenHeight = 0;
    engine::Vector3 _lastLossyScale{0, 0, 0};
};

#pragma once
// Anchors a UI element to one of nine points of its parent; the pivot is left alone.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

class UiAnchor : public engine::Component {
public:
    enum class Side { BottomLeft = 0, Left = 1, TopLeft = 2, Top = 3, TopRight = 4, Right = 5, BottomRight = 6, Bottom = 7, Center = 8 };

    Side side = Side::Center;

    void Awake() override;
    // Sets both anchor corners to the side's point and the anchored position to (0, 0); a value outside the
    // enumeration only zeroes the anchored position.
    void SetSide(Side value);

    template <class V>
    void VisitFields(V& v) {
        v("side", side);
    }

private:
    engine::Ref<engine::RectTransform> m_RectTran;
};

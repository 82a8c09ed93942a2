#pragma once
// Pushes a UI element inward on notched screens longer than maxSafeAreaRatio, by half of the pixels the long
// side exceeds maxSafeAreaRatio times the short side. The inset is in screen pixels, added to whatever
// anchored position the element has, so each Fit adds it again.
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/screen/UiAnchor.h"

class UiAnchorFitNotchScreen : public engine::Component {
public:
    engine::Vector2 referenceResolution{1366.0f, 768.0f}; // kept for callers; not read
    float maxSafeAreaRatio = 2.0f;

    void Awake() override;
    // Needs the element's UiAnchor; without one it logs an error and moves nothing.
    void Fit();

    template <class V>
    void VisitFields(V& v) {
        v("referenceResolution", referenceResolution);
        v("maxSafeAreaRatio", maxSafeAreaRatio);
    }

private:
    engine::Ref<engine::RectTransform> m_RectTran;
    engine::Ref<UiAnchor> m_Anchor;
};

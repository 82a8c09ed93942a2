#pragma once
// A graphic whose rect is larger than the drawn picture by the extend margin, so that its touch area exceeds
// the picture (see ExtendMargin). The image kinds derive from it and say what their native picture size is.
#include "engine/math/Vector2.h"
#include "engine/ui/VertexHelper.h"
#include "shell/widgets/ExtendMargin.h"

template <class Base>
class ExtendMarginGraphic : public Base {
public:
    engine::Vector2 extend() const { return m_Extend; }
    // A different value is stored and marks the mesh dirty.
    void SetExtend(const engine::Vector2& value) {
        if (value == m_Extend) return;
        m_Extend = value;
        this->SetVerticesDirty();
    }

    template <class V>
    void VisitFields(V& v) {
        Base::VisitFields(v);
        v("m_Extend", m_Extend);
    }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override {
        Base::OnPopulateMesh(vh);
        ExtendMargin::Apply(vh, this->GetPixelAdjustedRect(), m_Extend);
    }

private:
    engine::Vector2 m_Extend{0, 0};
};

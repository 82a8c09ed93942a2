#pragma once
// A raw image whose rect is larger than the drawn picture by the extend margin, so that its touch area
// exceeds the picture; at native size the texture keeps its pixel size inside the larger rect.
#include "engine/math/Vector2.h"
#include "engine/ui/RawImage.h"

class ExtendRawImage : public engine::RawImage {
public:
    engine::Vector2 extend() const { return m_Extend; }
    // A different value is stored and marks the mesh dirty.
    void SetExtend(const engine::Vector2& value);
    // With a texture: its pixel size plus the margin.
    void SetNativeSize() override;

    template <class V>
    void VisitFields(V& v) {
        RawImage::VisitFields(v);
        v("m_Extend", m_Extend);
    }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    engine::Vector2 m_Extend{0, 0};
};

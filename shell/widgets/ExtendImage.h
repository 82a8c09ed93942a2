#pragma once
// A sprite image whose rect is larger than the drawn picture by the extend margin, so that its touch area
// exceeds the picture; at native size the picture keeps its pixel size inside the larger rect.
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"

class ExtendImage : public engine::Image {
public:
    engine::Vector2 extend() const { return m_Extend; }
    // A different value is stored and marks the mesh dirty.
    void SetExtend(const engine::Vector2& value);
    // With a sprite: the sprite's size in canvas units plus the margin.
    void SetNativeSize() override;

    template <class V>
    void VisitFields(V& v) {
        Image::VisitFields(v);
        v("m_Extend", m_Extend);
    }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    engine::Vector2 m_Extend{0, 0};
};

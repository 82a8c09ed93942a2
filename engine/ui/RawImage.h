#pragma once
// A texture drawn into the rect through a uv rectangle, without sprite slicing.
#include <memory>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {

class RawImage : public MaskableGraphic {
public:
    static void Bind(engine::lua::ClassBuilder<RawImage>& c);
    std::shared_ptr<Texture> texture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture> t);
    Rect uvRect() const { return m_uvRect; }
    void SetUVRect(const Rect& r);

    std::shared_ptr<Texture> mainTexture() const override;
    // The texture's pixel size scaled by the uv rect.
    void SetNativeSize() override;

    template <class V>
    void VisitFields(V& v) {
        MaskableGraphic::VisitFields(v);
        v("texture", m_texture);
        v("uvRect", m_uvRect);
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture> m_texture;
    Rect m_uvRect{0, 0, 1, 1};
};

} // namespace engine

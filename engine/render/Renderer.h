#pragma once
// The base of everything a camera draws: sorting layer and order, materials (shared, or the renderer's own
// copies made on first use of material()), visibility, and the geometry it hands the camera each render.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/RenderView.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<Renderer>& c);
    int sortingLayerID = 0;
    int sortingOrder = 0;
    // Kept but not drawn.
    bool forceRenderingOff = false;

    std::string sortingLayerName() const;
    // An unknown name puts the renderer on "Default".
    void SetSortingLayerName(const std::string& name);
    int sortingLayerValue() const;

    // True when the last camera render drew it.
    bool isVisible() const;
    // World space; by default the point where the object is.
    virtual Bounds bounds() const;
    virtual Bounds localBounds() const;

    // The first material, copied for this renderer on first use so that changes stay with it.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material);
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // The triangles this renderer shows the camera now, in world space, appended to out.
    virtual void BuildDraws(const RenderView& view, std::vector<DrawBatch>& out) = 0;

    // The box around a local box carried through a matrix.
    static Bounds TransformBounds(const Matrix4x4& m, const Bounds& local);

    // Set by the compositor for each render that drew it.
    void MarkVisible(uint64_t renderStamp) { m_visibleStamp = renderStamp; }

    template <class V>
    void VisitFields(V& v) {
        v("sortingLayerID", sortingLayerID);
        v("sortingOrder", sortingOrder);
        v("materials", m_materials);
    }

private:
    std::shared_ptr<Material> OwnCopy(std::size_t slot);
    std::vector<std::shared_ptr<Material>> m_materials;
    std::vector<bool> m_ownCopy;
    uint64_t m_visibleStamp = 0;
};

} // namespace engine

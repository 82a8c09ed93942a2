#pragma once
// A skeleton in the scene: made from a data asset (with an initial skin), posed in the object's space and
// drawn by the compositor as triangles, one batch per run of a material. The override map draws a
// replacement wherever an attachment's page material is the source.
#include <map>
#include <memory>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataAsset.h"

namespace engine::skeleton {

class SkeletonRenderer : public Renderer {
public:
    static void Bind(engine::lua::ClassBuilder<SkeletonRenderer>& c);

    std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
    // Empty or "default": the default skin alone.
    std::string initialSkinName;
    // Source material -> the material drawn in its place.
    std::map<std::shared_ptr<Material>, std::shared_ptr<Material>> customMaterialOverride;

    // Builds the skeleton from the data asset; an existing one is kept unless overwrite. Without usable
    // data there is no skeleton (and an error is logged once per call).
    virtual void Initialize(bool overwrite);
    bool valid() const { return m_skeleton != nullptr; }
    Skeleton* skeleton() const { return m_skeleton.get(); }
    const std::shared_ptr<Skeleton>& sharedSkeleton() const { return m_skeleton; }

    void Awake() override { Initialize(false); }
    Bounds localBounds() const override;
    Bounds bounds() const override;
    void BuildDraws(const RenderView& view, std::vector<DrawBatch>& out) override;

    // The material drawn for a source material: its override, else itself.
    std::shared_ptr<Material> MaterialFor(const std::shared_ptr<Material>& source) const;

    template <class V>
    void VisitFields(V& v) {
        Renderer::VisitFields(v);
        v("skeletonDataAsset", skeletonDataAsset);
        v("initialSkinName", initialSkinName);
    }

protected:
    std::shared_ptr<Skeleton> m_skeleton;
};

} // namespace engine::skeleton

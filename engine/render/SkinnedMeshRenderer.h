#pragma once
// A mesh made to follow a set of bone transforms. It keeps the shared mesh, its bones, the root bone its
// bounds are measured from and the local bounds; it draws the mesh in its bind pose through its own object's
// transform (vertices are not moved by the bones).
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/lua/BindFwd.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Ref.h"

namespace engine {

class Transform;

class SkinnedMeshRenderer : public Renderer {
public:
    static void Bind(engine::lua::ClassBuilder<SkinnedMeshRenderer>& c);

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    // Set ones, else the shared mesh's bounds.
    Bounds localBounds() const override;
    void SetLocalBounds(const Bounds& b) { m_localBounds = b; }
    // The local bounds carried through the root bone's transform (the object's own without a root bone).
    Bounds bounds() const override;
    void BuildDraws(const RenderView& view, std::vector<DrawBatch>& out) override;

    std::vector<Transform*> liveBones() const;
    Transform* rootBoneTransform() const { return rootBone.Get(); }
    void SetRootBone(Transform* t);

    template <class V>
    void VisitFields(V& v) {
        Renderer::VisitFields(v);
        v("sharedMesh", sharedMesh);
    }

private:
    std::optional<Bounds> m_localBounds;
};

} // namespace engine

#pragma once
// Holds the mesh a mesh renderer on the same object draws.
#include <memory>

#include "engine/assets/Mesh.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<MeshFilter>& c);
    std::shared_ptr<Mesh> sharedMesh;

    // The same mesh as sharedMesh (meshes are not copied per object); a new empty mesh when there is none.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }

    template <class V>
    void VisitFields(V& v) {
        v("sharedMesh", sharedMesh);
    }
};

} // namespace engine

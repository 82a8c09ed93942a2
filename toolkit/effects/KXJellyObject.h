#pragma once
// Makes a 3D mesh wobble like jelly. Beside the object (a sibling, not a child) stands a rig: a root with one
// "MainPoint" and a ring of "Point" children, each a sphere-shaped rigid body, tied to the main point (and, with
// IsInterconnect, to each other) by springs. The physics world moves the bodies; every frame the object follows the
// main point, and each mesh vertex and each child named SubObjectName is displaced by an inverse-distance blend of
// how far the reference points strayed from their rest positions. Jump pushes the whole rig.
// A rig that is not exactly one "MainPoint" and otherwise "Point" children is reported and left without the
// per-frame work. Game code calls Jump and the Refresh calls; scripts do not reach the component.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

class KXJellyObject : public engine::Component {
public:
    static constexpr const char* s_main_point_name = "MainPoint";
    static constexpr const char* s_point_name = "Point";

    struct ReferencePoint {
        engine::Ref<engine::Rigidbody> Target;
        engine::Vector3 InitialPos;     // rest local position under the rig root
        engine::Vector3 OffsetPerFrame; // current displacement from rest
    };
    // Blend weights: one row per point (vertex or sub-object), one column per reference point; rows sum to 1.
    struct WeightTable {
        int rows = 0;
        int columns = 0;
        std::vector<float> weights;
        float At(int row, int column) const {
            return weights[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                           static_cast<std::size_t>(column)];
        }
    };

    std::string SubObjectName = "SubGameObject";
    float ViscosityFactor = 1.0f;
    float ReferencePointRadius = 0.1f;
    bool IsInterconnect = true;
    engine::Ref<engine::SceneObject> ReferencePointRoot;
    bool IsKinematic = false;
    float Mass = 1.0f;
    float Drag = 0.1f;
    float JDamper = 0.0f;
    float JSpring = 10.0f;
    bool IsDebug = true;

    void Start() override;
    void Update() override;

    // Adds the world-space force (0, force, 0) to the main body and every reference point's body.
    void Jump(float force);
    engine::Vector3 O2W(const engine::Vector3& localPos) const;
    engine::Vector3 W2O(const engine::Vector3& worldPos) const;
    // Builds the rig root when there is none, aligns it with the object and reads the rest positions of its
    // "Point" children anew (without bodies: they count as at rest until the rig is built again).
    void RefreshReferencePoints();
    // Applies the current body and spring settings to the rig.
    void RefreshPhysicsParam();

    bool InitMesh();
    void InitSubObjects();
    void CreateReferencePointsInfo();
    void CreatePhysicsObject();
    void IgnoreReferencePointsCollision();
    void CalcVertexViscosityMap();
    void CalcSubObjectViscosityMap();
    void CalcViscosityMap(const std::vector<engine::Vector3>& points, const std::vector<ReferencePoint>& referencePoints,
                          WeightTable& map) const;
    engine::Rigidbody* AppendRigidbody(engine::SceneObject* object);
    void RecalculateReferencePointsOffset();
    void UpdateTransform();
    void UpdateMesh();
    void UpdateSubObjects();

    const std::shared_ptr<engine::Mesh>& mesh() const { return mMesh; }
    const std::vector<engine::Vector3>& initialVertices() const { return mInitialVertices; }
    engine::Rigidbody* mainRigidbody() const { return mMainRigidbody.Get(); }
    const std::vector<ReferencePoint>& referencePoints() const { return mReferencePoints; }
    const WeightTable& vertexWeights() const { return mVertexViscosityMap; }
    const WeightTable& subObjectWeights() const { return mSubObjectViscosityMap; }
    const std::vector<engine::Ref<engine::SceneObject>>& subObjects() const { return mSubObjects; }
    // Whether the per-frame work runs: the mesh was found and the rig is well formed.
    bool isActive() const { return m_active; }

    template <class V>
    void VisitFields(V& v) {
        v("SubObjectName", SubObjectName);
        v("ViscosityFactor", ViscosityFactor);
        v("ReferencePointRadius", ReferencePointRadius);
        v("IsInterconnect", IsInterconnect);
        v("ReferencePointRoot", ReferencePointRoot);
        v("IsKinematic", IsKinematic);
        v("Mass", Mass);
        v("Drag", Drag);
        v("JDamper", JDamper);
        v("JSpring", JSpring);
        v("IsDebug", IsDebug);
    }

private:
    // Runs f on every spring joint of the object.
    template <class F>
    static void ForEachSpring(engine::SceneObject* object, F&& f);

    std::shared_ptr<engine::Mesh> mMesh;
    std::vector<engine::Vector3> mVertices;
    std::vector<engine::Vector3> mInitialVertices;
    engine::Ref<engine::Rigidbody> mMainRigidbody;
    std::vector<ReferencePoint> mReferencePoints;
    WeightTable mVertexViscosityMap;
    WeightTable mSubObjectViscosityMap;
    std::vector<engine::Vector3> mInitialSubObjectPos;
    std::vector<engine::Ref<engine::SceneObject>> mSubObjects;
    bool m_active = false;
};

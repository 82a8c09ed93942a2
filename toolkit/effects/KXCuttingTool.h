#pragma once
// Cuts the object it sits on in two with a world-space plane: the object (it needs its mesh component and a mesh
// collider, and normally a rigid body) is replaced by two copies carrying the two halves, which are pushed apart
// along the plane normal; a piece not heavier than DiscardMinMass falls away and is destroyed after DiscardDelay.
// Game code calls Cut; scripts do not reach the component.
#include <memory>

#include "engine/assets/Mesh.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/effects/KXMeshCutter.h"

class KXCuttingTool : public engine::Component {
public:
    float CutForce = 100.0f;
    bool IsAutoDiscard = true;
    float DiscardMinMass = 0.1f;
    engine::Vector3 DiscardForceDir = engine::Vector3(1, 1, 1);
    float DiscardForceScale = 1.0f;
    float DiscardDelay = 2.0f;
    bool IsCollision = false;
    engine::Vector2 SectionUvOffset = engine::Vector2(0, 0);
    engine::Vector2 SectionUvSize = engine::Vector2(1, 1);
    bool IsQuad = true;
    bool IsCenter = true;
    bool IsDebug = false;

    void Start() override;

    // retGo1 gets the piece on the negative side of the plane, retGo2 the one on the positive side; both stay none
    // while the tool is locked or when the object lacks its mesh component or mesh collider. The object itself is
    // destroyed within the call after a cut.
    void Cut(const engine::Plane& plane, engine::SceneObject*& retGo1, engine::SceneObject*& retGo2);
    float QueryVolume() const { return mVolume; }
    bool IsLocked() const { return mIsLocked; }
    engine::Vector3 CutForceDir() const { return mCutForceDir; }

    // Decides what the piece does right after a cut: stays and is pushed, or falls away.
    void InitForce();
    engine::SceneObject* CreateNewObject(const std::shared_ptr<engine::Mesh>& mesh, const engine::Vector3& force);
    void DoDestroy();

    // The author-set fields; a copy starts its private state at the defaults.
    template <class V>
    void VisitFields(V& v) {
        v("CutForce", CutForce);
        v("IsAutoDiscard", IsAutoDiscard);
        v("DiscardMinMass", DiscardMinMass);
        v("DiscardForceDir", DiscardForceDir);
        v("DiscardForceScale", DiscardForceScale);
        v("DiscardDelay", DiscardDelay);
        v("IsCollision", IsCollision);
        v("SectionUvOffset", SectionUvOffset);
        v("SectionUvSize", SectionUvSize);
        v("IsQuad", IsQuad);
        v("IsCenter", IsCenter);
        v("IsDebug", IsDebug);
    }

private:
    // Whether the object carries what a cut needs, logging the error when it does not.
    bool HasCutParts(const char* when) const;

    engine::Vector3 mCutForceDir = engine::Vector3::zero;
    bool mIsLocked = true;
    engine::Ref<engine::MeshFilter> mMeshComponent;
    std::unique_ptr<KXMeshCutter> mMeshCutter;
    float mVolume = 1.0f;
};

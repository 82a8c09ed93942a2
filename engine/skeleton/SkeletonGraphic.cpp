/*
 * Plays a skeleton as a UI element. Initialize makes the skeleton and its state, Update feeds
 * frame time to Advance, and Advance poses the skeleton and marks the vertices dirty so that
 * OnPopulateMesh copies the new pose into the canvas mesh. Skeleton and state are replaced
 * together.
 */
#include "engine/skeleton/SkeletonGraphic.h"

#include "engine/runtime/Time.h"
#include "engine/skeleton/SkeletonMesh.h"
#include "engine/ui/RectTransform.h"

namespace engine::skeleton {

void SkeletonGraphic::Initialize(bool overwrite) {
    if (m_skeleton && !overwrite) return;
    m_state.reset();
    m_skeleton = skeletonDataAsset ? skeletonDataAsset->NewSkeleton(initialSkinName, this) : nullptr;
    if (m_skeleton) {
        m_state = std::make_shared<AnimationState>(m_skeleton->sharedData());
        if (!startingAnimation.empty()) m_state->SetAnimation(0, startingAnimation, startingLoop);
        Advance(0);
    }
    // Also runs when no skeleton was made, so that the old picture is cleared.
    SetAllDirty();
}

void SkeletonGraphic::Awake() {
    MaskableGraphic::Awake();
    Initialize(false);
}

void SkeletonGraphic::Update() { Advance(Time::deltaTime()); }

void SkeletonGraphic::Advance(float delta) {
    if (!m_skeleton || !m_state) return;
    m_state->Update(delta * timeScale);
    m_state->Apply(*m_skeleton);
    m_skeleton->UpdateWorldTransform();
    SetVerticesDirty();
}

std::shared_ptr<Texture> SkeletonGraphic::mainTexture() const {
    if (overrideTexture) return overrideTexture;
    // Slots without an attachment, material or texture are passed over; the first page found in
    // draw order wins.
    if (m_skeleton)
        for (const Slot* slot : m_skeleton->drawOrder())
            if (slot->attachment())
                if (auto material = slot->attachment()->material(); material && material->mainTexture())
                    return material->mainTexture();
    return MaskableGraphic::mainTexture();
}

void SkeletonGraphic::SetNativeSize() {
    RectTransform* rt = rectTransform();
    float x0, y0, x1, y1;
    if (!rt || !m_skeleton || !m_skeleton->GetBounds(x0, y0, x1, y1)) return;
    // Bounds from -1 to 1 at meshScale 100 give a side of 200 pixels.
    rt->SetSizeDelta(Vector2((x1 - x0) * meshScale, (y1 - y0) * meshScale));
}

void SkeletonGraphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (!m_skeleton) return;
    for (const auto& part : SkeletonMesh::Build(*m_skeleton)) {
        // Indices count from the part's own first vertex: after a part of four vertices, index 2
        // becomes 4 + 2 = 6.
        const int base = vh.currentVertCount();
        for (std::size_t i = 0; i < part.positions.size(); ++i) {
            const Color c = part.colors[i];
            const Color tinted(c.r * m_color.r, c.g * m_color.g, c.b * m_color.b, c.a * m_color.a);
            vh.AddVert(Vector3(part.positions[i].x * meshScale, part.positions[i].y * meshScale, 0), Color32(tinted),
                       part.uvs[i]);
        }
        // Testing i + 2 keeps a trailing partial triangle out.
        for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3)
            vh.AddTriangle(base + part.indices[i], base + part.indices[i + 1], base + part.indices[i + 2]);
    }
}

} // namespace engine::skeleton

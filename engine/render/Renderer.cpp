/*
 * Holds the parts shared by the renderers: sorting layer lookups, the visibility test, default
 * bounds and the material slots. Two parallel lists carry the material state: m_materials holds
 * what is drawn, and m_ownCopy tells which slots already belong to this renderer. The shared
 * setters clear those flags, the plain setters raise them, and OwnCopy reads them to decide
 * whether a copy is due.
 */
#include "engine/render/Renderer.h"

#include "engine/assets/Material.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/SortingLayer.h"
#include "engine/scene/Transform.h"

namespace engine {

std::string Renderer::sortingLayerName() const {
    return SortingLayer::IDToName(sortingLayerID);
}

void Renderer::SetSortingLayerName(const std::string& name) { sortingLayerID = SortingLayer::NameToID(name); }

int Renderer::sortingLayerValue() const { return SortingLayer::GetLayerValueFromID(sortingLayerID); }

bool Renderer::isVisible() const {
    // Stamp 0 means never drawn, so a new renderer is not visible even while the context's stamp
    // is still 0.
    return m_visibleStamp != 0 && m_visibleStamp == RenderContext::Current().renderStamp;
}

Bounds Renderer::bounds() const {
    Transform* t = transform();
    return Bounds(t ? t->position() : Vector3::zero, Vector3::zero);
}

Bounds Renderer::TransformBounds(const Matrix4x4& m, const Bounds& local) {
    Vector3 mn = local.min(), mx = local.max();
    // Starts from a real corner rather than an empty box at the origin, which would stretch the
    // result to include the origin.
    Bounds out(m.MultiplyPoint3x4(mn), Vector3::zero);
    for (int i = 1; i < 8; ++i) {
        // The bits of i pick the corner: 5 is binary 101, giving max x, min y, max z. All eight
        // are needed because a rotation can make any of them the outermost.
        Vector3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        out.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return out;
}

Bounds Renderer::localBounds() const { return Bounds(Vector3::zero, Vector3::zero); }

std::shared_ptr<Material> Renderer::OwnCopy(std::size_t slot) {
    if (slot >= m_materials.size() || !m_materials[slot]) return nullptr;
    // VisitFields hands out m_materials without touching the flags, so the flag list can be
    // shorter here; added slots count as shared.
    if (m_ownCopy.size() < m_materials.size()) m_ownCopy.resize(m_materials.size(), false);
    if (!m_ownCopy[slot]) {
        auto copy = std::make_shared<Material>(*m_materials[slot]);
        copy->name = m_materials[slot]->name + " (Instance)";
        // The copy replaces the shared material in the slot, so later draws and sharedMaterial()
        // see it too.
        m_materials[slot] = copy;
        m_ownCopy[slot] = true;
    }
    return m_materials[slot];
}

std::shared_ptr<Material> Renderer::material() { return OwnCopy(0); }

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // Marks the given material as owned, so material() returns this very object instead of copying
    // it. Must follow SetSharedMaterial, which makes sure slot 0 exists and clears its flag.
    m_ownCopy[0] = true;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return m_materials.empty() ? nullptr : m_materials[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) m_materials.resize(1);
    m_materials[0] = std::move(material);
    m_ownCopy.resize(m_materials.size(), false);
    m_ownCopy[0] = false;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (std::size_t i = 0; i < m_materials.size(); ++i) OwnCopy(i);
    return m_materials;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_ownCopy.assign(m_materials.size(), true);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_ownCopy.assign(m_materials.size(), false);
}

} // namespace engine

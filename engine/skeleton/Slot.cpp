/*
 * Switches a slot's attachment and key, keeping its deform only while the geometry matches.
 */
#include "engine/skeleton/Slot.h"

#include "engine/skeleton/MeshAttachment.h"

namespace engine::skeleton {

void Slot::SetAttachment(std::shared_ptr<Attachment> attachment, const std::string& key) {
    m_key = attachment ? key : std::string();
    if (attachment == m_attachment) return;
    m_attachment = std::move(attachment);
    auto* mesh = dynamic_cast<MeshAttachment*>(m_attachment.get());
    // Meshes sharing one geometry keep the deform across a switch; otherwise its vertices would
    // not fit.
    if (!mesh || mesh->geometry.get() != deformGeometry) {
        deform.clear();
        deformGeometry = nullptr;
    }
}

} // namespace engine::skeleton

/*
 * Stores attachments in a map sorted by slot index and then key, so that one slot's entries lie
 * next to each other. Lookups, copies and merges work on that map and share the attachment
 * pointers.
 */
#include "engine/skeleton/Skin.h"

namespace engine::skeleton {

void Skin::SetAttachment(int slotIndex, const std::string& key, std::shared_ptr<Attachment> attachment) {
    if (!attachment) {
        RemoveAttachment(slotIndex, key);
        return;
    }
    m_entries[{slotIndex, key}] = std::move(attachment);
}

std::shared_ptr<Attachment> Skin::GetAttachment(int slotIndex, const std::string& key) const {
    auto it = m_entries.find({slotIndex, key});
    return it == m_entries.end() ? nullptr : it->second;
}

void Skin::RemoveAttachment(int slotIndex, const std::string& key) { m_entries.erase({slotIndex, key}); }

std::vector<std::string> Skin::FindNamesForSlot(int slotIndex) const {
    std::vector<std::string> names;
    // The empty string sorts before every other key, so for slot 2 the walk starts at its first
    // entry and stops at the first entry of a later slot.
    for (auto it = m_entries.lower_bound({slotIndex, std::string()}); it != m_entries.end() && it->first.first == slotIndex;
         ++it)
        names.push_back(it->first.second);
    return names;
}

std::shared_ptr<Skin> Skin::Copy(const std::string& name) const {
    auto copy = std::make_shared<Skin>(name);
    copy->m_entries = m_entries;
    return copy;
}

void Skin::AddSkin(const Skin& other) {
    for (const auto& [key, attachment] : other.m_entries) m_entries[key] = attachment;
}

} // namespace engine::skeleton

#pragma once
// A named set of attachments, kept in order under (slot index, key name). The key is what slots and
// animations ask for; the attachment's own name may differ.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/skeleton/Attachment.h"

namespace engine::skeleton {

class Skin {
public:
    static void Bind(engine::lua::ClassBuilder<Skin>& c);

    using Key = std::pair<int, std::string>;
    using Entries = std::map<Key, std::shared_ptr<Attachment>>;

    explicit Skin(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    // A none attachment removes the entry.
    void SetAttachment(int slotIndex, const std::string& key, std::shared_ptr<Attachment> attachment);
    std::shared_ptr<Attachment> GetAttachment(int slotIndex, const std::string& key) const;
    void RemoveAttachment(int slotIndex, const std::string& key);
    // The key names held for a slot, in order.
    std::vector<std::string> FindNamesForSlot(int slotIndex) const;
    const Entries& entries() const { return m_entries; }
    int count() const { return static_cast<int>(m_entries.size()); }

    // A new skin holding the same attachments (the attachments themselves are shared, not copied).
    std::shared_ptr<Skin> Copy(const std::string& name) const;
    // Puts every entry of other into this skin; other's entries replace this skin's under the same key.
    void AddSkin(const Skin& other);

private:
    std::string m_name;
    Entries m_entries;
};

} // namespace engine::skeleton

#pragma once
// One slot of a skeleton instance: the attachment it shows now (under which key) and its colour.
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Bone;
struct MeshGeometry;

class Slot {
public:
    static void Bind(engine::lua::ClassBuilder<Slot>& c);

    Slot(const SlotData& data, Bone& bone) : m_data(&data), m_bone(&bone) {}

    const SlotData& data() const { return *m_data; }
    const std::string& name() const { return m_data->name; }
    int index() const { return m_data->index; }
    Bone& bone() const { return *m_bone; }

    Color color{1, 1, 1, 1};
    const std::shared_ptr<Attachment>& attachment() const { return m_attachment; }
    // The key the attachment was found under; empty when it was set directly.
    const std::string& attachmentKey() const { return m_key; }
    // Sets the attachment itself (not looked up in a skin); drops a deform meant for other geometry.
    void SetAttachment(std::shared_ptr<Attachment> attachment, const std::string& key = {});

    // Moved vertices of a mesh, for the geometry named; empty for none.
    std::vector<float> deform;
    const MeshGeometry* deformGeometry = nullptr;

private:
    const SlotData* m_data;
    Bone* m_bone;
    std::shared_ptr<Attachment> m_attachment;
    std::string m_key;
};

} // namespace engine::skeleton

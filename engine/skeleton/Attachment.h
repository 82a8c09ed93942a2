#pragma once
// What a slot shows: a named picture or shape that a skin keeps under a (slot, key) pair.
#include <memory>
#include <string>

#include "engine/assets/Material.h"

namespace engine::skeleton {

enum class AttachmentType { Region, Mesh, BoundingBox, Point };

class Attachment {
public:
    explicit Attachment(std::string name) : name(std::move(name)) {}
    virtual ~Attachment() = default;

    std::string name;

    virtual AttachmentType type() const = 0;
    // An independent attachment with the same values (a mesh copies its geometry).
    virtual std::shared_ptr<Attachment> Copy() const = 0;
    // The material of its region's page; none for kinds without a picture.
    virtual std::shared_ptr<Material> material() const { return nullptr; }
};

// A shape without a picture (hit areas, marker points): copied as it is.
class PlainAttachment : public Attachment {
public:
    PlainAttachment(std::string name, AttachmentType kind) : Attachment(std::move(name)), m_type(kind) {}
    AttachmentType type() const override { return m_type; }
    std::shared_ptr<Attachment> Copy() const override { return std::make_shared<PlainAttachment>(*this); }

private:
    AttachmentType m_type;
};

} // namespace engine::skeleton

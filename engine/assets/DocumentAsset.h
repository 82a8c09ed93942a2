#pragma once
// The stored text of an object template or a scene, kept as it is until the scene runtime registers
// its own loaders for these kinds.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetLoadContext.h"
#include "engine/scene/Object.h"

namespace engine {

class DocumentAsset : public Object {
public:
    DocumentAsset(std::string assetName, std::string kind, std::string text)
        : Object(std::move(assetName)), m_kind(std::move(kind)), m_text(std::move(text)) {}

    const std::string& kind() const { return m_kind; }
    const std::string& text() const { return m_text; }

    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context) {
        return std::make_shared<DocumentAsset>(name, context.kind, std::string(bytes));
    }

private:
    std::string m_kind;
    std::string m_text;
};

} // namespace engine

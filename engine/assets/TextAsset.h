#pragma once
// Raw bytes of a text, script or data file, readable as UTF-8 text.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetLoadContext.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Object.h"

namespace engine {

class TextAsset : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<TextAsset>& c);

    static constexpr const char* KIND = "TextAsset";

    TextAsset() = default;
    TextAsset(std::string assetName, std::string bytes) : Object(std::move(assetName)), m_bytes(std::move(bytes)) {}

    const std::string& bytes() const { return m_bytes; }
    // The bytes as text, without a leading UTF-8 byte-order mark.
    std::string text() const;
    std::size_t dataSize() const { return m_bytes.size(); }

    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext&);

private:
    std::string m_bytes;
};

} // namespace engine

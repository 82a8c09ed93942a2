/*
 * Keeps the file's bytes unchanged and drops a leading byte-order mark, EF BB BF, only in the copy
 * text() returns.
 */
#include "engine/assets/TextAsset.h"

namespace engine {

std::string TextAsset::text() const {
    if (m_bytes.size() >= 3 && m_bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return m_bytes.substr(3);
    return m_bytes;
}

std::shared_ptr<Object> TextAsset::Load(const std::string& name, std::string_view bytes, const AssetLoadContext&) {
    return std::make_shared<TextAsset>(name, std::string(bytes));
}

} // namespace engine

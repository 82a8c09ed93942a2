#pragma once
// The body a web request received, kept in memory.
#include <cstdint>
#include <span>
#include <string>

#include "engine/lua/BindFwd.h"

namespace engine {

class DownloadHandler {
public:
    static void Bind(engine::lua::ClassBuilder<DownloadHandler>& c);

    const std::string& Text() const { return m_bytes; }
    std::span<const std::uint8_t> Data() const {
        return {reinterpret_cast<const std::uint8_t*>(m_bytes.data()), m_bytes.size()};
    }
    std::size_t Size() const { return m_bytes.size(); }

    void Append(const char* data, std::size_t size) { m_bytes.append(data, size); }
    // Makes room for a body of the given size up front (it may still grow past it).
    void Reserve(std::size_t size) { m_bytes.reserve(size); }
    void Clear() { m_bytes.clear(); }

private:
    std::string m_bytes;
};

} // namespace engine

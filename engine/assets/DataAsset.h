#pragma once
// A named JSON document: data assets authored for the app (its settings record among them).
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLoadContext.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Object.h"

namespace engine {

class DataAsset : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<DataAsset>& c);

    static constexpr const char* KIND = "DataAsset";

    DataAsset() = default;
    DataAsset(std::string assetName, nlohmann::ordered_json data)
        : Object(std::move(assetName)), m_data(std::move(data)) {}

    // Keys keep the order in which they were written, so a field serialiser reads them in field order.
    const nlohmann::ordered_json& data() const { return m_data; }
    nlohmann::ordered_json& data() { return m_data; }
    std::string text() const { return m_data.dump(); }

    // Malformed JSON is refused with one error line.
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext&);

private:
    nlohmann::ordered_json m_data = nlohmann::ordered_json::object();
};

} // namespace engine

/*
 * Turns the bytes of a JSON file into a DataAsset; any valid JSON value is accepted, not just an
 * object.
 */
#include "engine/assets/DataAsset.h"

#include "engine/runtime/Log.h"

namespace engine {

std::shared_ptr<Object> DataAsset::Load(const std::string& name, std::string_view bytes,
                                        const AssetLoadContext& context) {
    // Drops a UTF-8 byte order mark, so the parser starts at the JSON itself.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    auto data = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (data.is_discarded()) {
        Log::Error("Data asset " + context.path + " is not valid JSON");
        return nullptr;
    }
    return std::make_shared<DataAsset>(name, std::move(data));
}

} // namespace engine

/*
 * Turns JSON into text and back, and finds shared assets by name for the fields that refer to
 * them. The finder is one process-wide function held in a static local, so it has to be set before
 * references are read; until then lookups give null. Context's default asset methods rely on it,
 * while the text functions keep no state.
 */
#include "engine/serial/FieldSerializer.h"

#include "engine/runtime/Log.h"

namespace engine::serial {
namespace {
AssetResolver& Resolver() {
    static AssetResolver resolver;
    return resolver;
}
} // namespace

void SetAssetResolver(AssetResolver resolver) { Resolver() = std::move(resolver); }

std::shared_ptr<Object> ResolveAssetByName(const std::string& name, const std::string& kind) {
    if (!Resolver()) return nullptr;
    return Resolver()(name, kind);
}

Json Context::DescribeAsset(const Object* asset, const std::string& kind) {
    if (!asset) return nullptr;
    Json j = Json::object();
    j["asset"] = asset->name;
    if (!kind.empty()) j["kind"] = kind;
    return j;
}

std::shared_ptr<Object> Context::ResolveAsset(const Json& reference, const std::string& kind) {
    if (!reference.is_object() || !reference.contains("asset") || !reference["asset"].is_string()) return nullptr;
    std::string name = reference["asset"].get<std::string>();
    std::string k = kind;
    // A kind stored in the reference wins; the field's own kind serves when the reference has
    // none.
    if (reference.contains("kind") && reference["kind"].is_string()) k = reference["kind"].get<std::string>();
    auto asset = ResolveAssetByName(name, k);
    if (!asset) Log::Warning("Asset reference not found: " + name + (k.empty() ? "" : " (" + k + ")"));
    return asset;
}

// A float is written with the fewest digits that read back as the same float, not as a widened double.
Json FloatToJson(float f) {
    // JSON has no NaN or infinity, so these become 0. Otherwise 0.1f gives the text 0.1 and is
    // stored as the double 0.1, not 0.10000000149, while 3.0f gives the text 3 and is stored as an
    // integer.
    if (!std::isfinite(f)) return 0.0;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), f);
    std::string text(buf, res.ptr);
    if (text.find_first_of(".eE") == std::string::npos) {
        long long asInt = 0;
        std::from_chars(text.data(), text.data() + text.size(), asInt);
        return asInt;
    }
    return std::stod(text);
}

std::string DumpText(const Json& j, int indent) {
    // Bytes that are not valid UTF-8 become the replacement character; the strict handler would
    // throw instead.
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> ParseText(std::string_view text, std::string* error) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    // With exceptions turned off, bad input comes back as a discarded value.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "invalid JSON";
        return std::nullopt;
    }
    return j;
}

} // namespace engine::serial

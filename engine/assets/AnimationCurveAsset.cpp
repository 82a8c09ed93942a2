/*
 * Parses JSON text into an AnimationCurveAsset. Load tells the layout with named tracks from the
 * single curve, ReadCurve builds one curve from its key list, and ReadKey and ReadWrapMode read
 * the parts. A false from a reader travels up to Load, which logs the path and returns null, so a
 * half-read asset is never handed out.
 */
#include "engine/assets/AnimationCurveAsset.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"

namespace engine {
namespace {

// A missing entry counts as success and leaves the mode as it was. A value that is not a string,
// or a name not in the table (case matters), is a failure.
bool ReadWrapMode(const nlohmann::json& json, const char* key, WrapMode& mode) {
    static const std::map<std::string, WrapMode> modes = {
        {"Default", WrapMode::Default}, {"Once", WrapMode::Once},         {"Clamp", WrapMode::Clamp},
        {"Loop", WrapMode::Loop},       {"PingPong", WrapMode::PingPong}, {"ClampForever", WrapMode::ClampForever}};
    auto it = json.find(key);
    if (it == json.end()) return true;
    if (!it->is_string()) return false;
    auto m = modes.find(it->get<std::string>());
    if (m == modes.end()) return false;
    mode = m->second;
    return true;
}

// Time and value are required, tangents optional: [0, 1] keeps both default tangents and [0, 1, 2]
// sets only inTangent. A tangent that is present but not a number rejects the key; array elements
// after the fourth are ignored.
bool ReadKey(const nlohmann::json& k, Keyframe& key) {
    auto number = [](const nlohmann::json& v, float& out) {
        // The type is tested first because get would throw on a string or an object.
        if (!v.is_number()) return false;
        out = v.get<float>();
        return true;
    };
    if (k.is_array()) {
        if (k.size() < 2 || !number(k[0], key.time) || !number(k[1], key.value)) return false;
        if (k.size() > 2 && !number(k[2], key.inTangent)) return false;
        if (k.size() > 3 && !number(k[3], key.outTangent)) return false;
        return true;
    }
    if (!k.is_object() || !k.contains("time") || !k.contains("value")) return false;
    if (!number(k["time"], key.time) || !number(k["value"], key.value)) return false;
    if (k.contains("inTangent") && !number(k["inTangent"], key.inTangent)) return false;
    if (k.contains("outTangent") && !number(k["outTangent"], key.outTangent)) return false;
    return true;
}

bool ReadCurve(const nlohmann::json& json, AnimationCurve& curve) {
    if (!json.is_object()) return false;
    auto keys = json.find("keys");
    if (keys == json.end() || !keys->is_array()) return false;
    std::vector<Keyframe> list;
    for (const auto& k : *keys) {
        Keyframe key;
        if (!ReadKey(k, key)) return false;
        list.push_back(key);
    }
    curve = AnimationCurve(std::move(list));
    // The wrap modes are read after the curve is assigned, since the assignment would overwrite
    // them.
    return ReadWrapMode(json, "preWrapMode", curve.preWrapMode) && ReadWrapMode(json, "postWrapMode", curve.postWrapMode);
}

// The test keeps back() from being called on an empty key list, which gives a length of 0.
float LastKeyTime(const AnimationCurve& curve) { return curve.length() > 0 ? curve.keys().back().time : 0.0f; }

} // namespace

const AnimationCurve* AnimationCurveAsset::Find(const std::string& track) const {
    auto it = curves.find(track);
    return it == curves.end() ? nullptr : &it->second;
}

std::shared_ptr<Object> AnimationCurveAsset::Load(const std::string& name, std::string_view bytes,
                                                  const AssetLoadContext& context) {
    // The last argument turns exceptions off: bad text gives a discarded value, tested below,
    // instead of a throw.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    auto asset = std::make_shared<AnimationCurveAsset>(name);
    auto fail = [&context]() -> std::shared_ptr<Object> {
        Log::Error("Curve " + context.path + " is malformed");
        return nullptr;
    };
    if (json.is_discarded() || !json.is_object()) return fail();
    if (auto tracks = json.find("curves"); tracks != json.end()) {
        if (!tracks->is_object()) return fail();
        // The JSON library keeps object members sorted by name, so the first track is the first by
        // name, not by place in the text: with "x" and "alpha", the asset's curve is "alpha".
        for (const auto& [track, c] : tracks->items()) {
            AnimationCurve curve;
            if (!ReadCurve(c, curve)) return fail();
            // The longest track decides: tracks that end at 1.5 and 2 give a length of 2.
            asset->length = std::max(asset->length, LastKeyTime(curve));
            if (asset->curves.empty()) asset->curve = curve;
            asset->curves.emplace(track, std::move(curve));
        }
    } else {
        if (!ReadCurve(json, asset->curve)) return fail();
        asset->length = LastKeyTime(asset->curve);
    }
    // A stored length wins over the computed one in both layouts, even when it is shorter than the
    // keys. A negative or non-numeric one is ignored.
    if (auto l = json.find("length"); l != json.end() && l->is_number() && l->get<float>() >= 0) asset->length = l->get<float>();
    return asset;
}

} // namespace engine

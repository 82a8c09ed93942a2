#pragma once
// Keyframed curves stored as an asset: one curve, or several named ones (an animation's property tracks).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetLoadContext.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/AnimationCurve.h"
#include "engine/scene/Object.h"

namespace engine {

class AnimationCurveAsset : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<AnimationCurveAsset>& c);

    static constexpr const char* KIND = "AnimationCurve";

    AnimationCurveAsset() = default;
    explicit AnimationCurveAsset(std::string assetName) : Object(std::move(assetName)) {}

    AnimationCurve curve;                         // the single curve, or the first named one
    std::map<std::string, AnimationCurve> curves; // by track name; empty for a single curve
    float length = 0.0f;                          // seconds: the stored length, else the last key's time

    // None for an unknown track name.
    const AnimationCurve* Find(const std::string& track) const;

    // A single curve {"keys": [...], "preWrapMode", "postWrapMode"} or {"length", "curves": {track: curve}};
    // a key is {"time", "value", "inTangent", "outTangent"} or [time, value, inTangent, outTangent].
    // Wrap modes by name: "Clamp", "Loop", "PingPong", "ClampForever", "Once", "Default".
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);
};

} // namespace engine

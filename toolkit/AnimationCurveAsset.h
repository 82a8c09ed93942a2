#pragma once
// One animation curve held as a shared asset, so several components can point to the same curve. A new asset
// holds the linear curve from (0, 0) to (1, 1). Not the engine's curve asset, which stores curves read from
// asset files.
#include <memory>
#include <string>

#include "engine/math/AnimationCurve.h"
#include "engine/scene/Object.h"

class AnimationCurveAsset : public engine::Object {
public:
    AnimationCurveAsset() : curve(DefaultCurve()) {}
    explicit AnimationCurveAsset(engine::AnimationCurve c) : curve(std::move(c)) {}

    engine::AnimationCurve curve;

    // The asset's curve; a new linear curve from (0, 0) to (1, 1) for none.
    static engine::AnimationCurve ToCurve(const AnimationCurveAsset* asset) {
        return asset ? asset->curve : DefaultCurve();
    }
    static engine::AnimationCurve ToCurve(const std::shared_ptr<AnimationCurveAsset>& asset) {
        return ToCurve(asset.get());
    }
    // A new asset holding the curve.
    static std::shared_ptr<AnimationCurveAsset> FromCurve(const engine::AnimationCurve& c) {
        return std::make_shared<AnimationCurveAsset>(c);
    }
    operator engine::AnimationCurve() const { return curve; }

    std::string ToString() const { return name; }

    static engine::AnimationCurve DefaultCurve() { return engine::AnimationCurve::Linear(0, 0, 1, 1); }
};

// Marks a curve field for the authoring tool; carries nothing.
struct AnimationCurveAttribute {};

#pragma once
// The two shaders skeleton pictures are drawn and repainted with, and their drawing kernels:
// - "Skeleton/Sprite/Unlit": texel x vertex colour x "_Color", blended by the factors "_SrcBlend" and
//   "_DstBlend" (straight alpha by default; 1 and 10 for premultiplied pictures). "_StencilComp" is carried
//   as a value only: the compositor has no stencil buffer.
// - "Skeleton/SkeletonClothRender": writes "_MainTex" unlit over the target (no blending), as the built-in
//   copy so that it takes the compositor's fast path. The integer "_ApplyPMA" is carried as a value: whoever
//   draws with it premultiplies the picture first (see PremultipliedCopy).
// Shaders belong to the running engine, so Register is called again by each user; it keeps what is there.
#include <memory>

#include "engine/assets/Texture2D.h"

namespace engine::skeleton {

class SkeletonShaders {
public:
    static constexpr const char* SPRITE_UNLIT = "Skeleton/Sprite/Unlit";
    static constexpr const char* CLOTH_RENDER = "Skeleton/SkeletonClothRender";

    static void Register();
    // The picture with its colours multiplied by its alpha, as a new point-sampled texture.
    static std::shared_ptr<Texture2D> PremultipliedCopy(const Texture& picture);
};

} // namespace engine::skeleton

#pragma once
// The run's screenshot state of ZNUtils, shared by the capture and the watermark files.
#include <memory>
#include <optional>
#include <string>

#include "core/bridge/BridgeState.h"
#include "core/bridge/ZNUtils.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/scene/Ref.h"

namespace engine {
class RenderTexture;
class Texture2D;
} // namespace engine

struct ZNUtilsCaptureState {
    std::shared_ptr<engine::RenderTexture> s_lastCSRender;
    std::shared_ptr<engine::Texture2D> s_lastCSTexture;
    std::optional<std::string> s_lastCSFromFileName;
    ZNUtils::AppendWatermarkInfo s_watermarkInfo;
    // The camera whose depth the pending job changed, so that the same camera gets it back.
    engine::Ref<engine::Camera> watermarkCamera;
};

inline ZNUtilsCaptureState& CaptureState() { return BridgeState<ZNUtilsCaptureState>::Get(); }

// A picture for the last screenshot, with or without an alpha channel; edge pixels clamp.
std::shared_ptr<engine::Texture2D> ZNUtilsNewScreenshot(int width, int height, bool withAlpha);
// Copies the area of the capture target into the texture's bottom left and applies it; a texture made without
// alpha reads opaque.
void ZNUtilsReadTarget(engine::RenderTexture& target, engine::Texture2D& texture, const engine::Rect& area);

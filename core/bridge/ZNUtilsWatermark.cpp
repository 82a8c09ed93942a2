// The watermark job: the template's picture is shown over the scene for a while, then the main camera is
// captured again with it on and the picture handed to the caller. The app root runs the step after the
// ordinary per-frame work.
#include "core/bridge/ZNUtils.h"
#include "core/bridge/ZNUtilsCaptureState.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace {

using engine::Log;

void ShowPicture(engine::SceneObject* watermarkTemplate, bool show) {
    if (engine::SceneObject* picture = ZNUtils::GetWatermarkTemplateTexture(watermarkTemplate))
        picture->SetActive(show);
}

void ClearJob(ZNUtils::AppendWatermarkInfo& info) {
    info.WaitTime = 0.0f;
    info.NeedAppendWatermark = false;
    info.OnAppendWatermarkOver = nullptr;
    info.CurWatermarkTemp = {};
}

// A job replaced before it ran gives the camera its depth back; otherwise the next job would remember the
// watermark depth as the camera's own and the original would be lost.
void GiveDepthBack(ZNUtilsCaptureState& s) {
    if (s.s_watermarkInfo.NeedAppendWatermark)
        if (engine::Camera* camera = s.watermarkCamera.Get()) camera->SetDepth(s.s_watermarkInfo.UICameraDepth);
    s.watermarkCamera = {};
}

} // namespace

engine::SceneObject* ZNUtils::GetWatermarkTemplateTexture(engine::SceneObject* watermarkTemplate) {
    if (!watermarkTemplate || !watermarkTemplate->Life()->alive) return nullptr;
    for (engine::SceneObject* child : watermarkTemplate->children())
        if (child->GetComponent<engine::Image>() || child->GetComponent<engine::RawImage>()) return child;
    return nullptr;
}

void ZNUtils::AppendWatermarkTemplate(engine::SceneObject* watermarkTemplate, EventAppendWatermarkOver callback,
                                      float waitTime, int cameraDepth) {
    ZNUtilsCaptureState& s = CaptureState();
    AppendWatermarkInfo& info = s.s_watermarkInfo;
    ShowPicture(info.CurWatermarkTemp.Get(), false);
    GiveDepthBack(s);
    if (!s.s_lastCSRender || !s.s_lastCSTexture) {
        Log::Error("Please use CaptureScreen before call me!");
        ClearJob(info);
        return;
    }
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !watermarkTemplate) {
        Log::Error(camera ? "ZNUtils AppendWatermarkTemplate: no template"
                          : "ZNUtils AppendWatermarkTemplate: not found the mainCamera.");
        ClearJob(info);
        return;
    }
    info.OnAppendWatermarkOver = std::move(callback);
    info.CurWatermarkTemp = watermarkTemplate;
    info.WaitTime = waitTime;
    info.NeedAppendWatermark = true;
    info.UICameraDepth = camera->depth();
    s.watermarkCamera = camera;
    camera->SetDepth(static_cast<float>(cameraDepth));
    ShowPicture(watermarkTemplate, true);
}

void ZNUtils::LateUpdateAppendWatermark() {
    ZNUtilsCaptureState& s = CaptureState();
    AppendWatermarkInfo& info = s.s_watermarkInfo;
    if (!info.NeedAppendWatermark) return;
    if (info.WaitTime >= 0.0f) {
        info.WaitTime -= engine::Time::deltaTime();
        return;
    }
    info.NeedAppendWatermark = false;
    EventAppendWatermarkOver callback = std::move(info.OnAppendWatermarkOver);
    info.OnAppendWatermarkOver = nullptr;
    engine::Camera* camera = s.watermarkCamera.Get();
    s.watermarkCamera = {};
    std::shared_ptr<engine::RenderTexture> target = s.s_lastCSRender;
    if (!camera || !target) {
        Log::Error(camera ? "Please use CaptureScreen before call me!"
                          : "ZNUtils LateUpdateAppendWatermark: the camera is gone");
        if (camera) camera->SetDepth(info.UICameraDepth);
        ShowPicture(info.CurWatermarkTemp.Get(), false);
        return;
    }

    std::shared_ptr<engine::RenderTexture> ownTarget = camera->targetTexture;
    camera->targetTexture = target;
    camera->Render();
    camera->targetTexture = ownTarget;
    camera->SetDepth(info.UICameraDepth);

    // A clipped screenshot is smaller than the target: the watermarked one is a whole screen again.
    std::shared_ptr<engine::Texture2D>& texture = s.s_lastCSTexture;
    if (!texture || texture->width() != target->width() || texture->height() != target->height()) {
        const bool withAlpha = !texture || texture->format() != engine::TextureFormat::RGB24;
        if (texture) engine::Object::Destroy(texture.get());
        texture = ZNUtilsNewScreenshot(target->width(), target->height(), withAlpha);
    }
    ZNUtilsReadTarget(*target, *texture,
                      engine::Rect(0, 0, static_cast<float>(target->width()), static_cast<float>(target->height())));
    ShowPicture(info.CurWatermarkTemp.Get(), false);
    if (callback) callback(texture);
}

// The script face of the paint canvas.
#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/paint/Paint.h"

// Registers Paint with the script class builder: its base, a constructor, the mode values, then
// methods, properties and fields. Calls go straight to the component's member functions, while
// fields are bound by member pointer, so a script write to one runs no setter of Paint. The quoted
// names are what scripts use, so a renamed C++ member must keep its string here.
void Paint::Bind(engine::lua::ClassBuilder<Paint>& c) {
    c.Base<engine::Component>();
    // A component needs an owner, so constructing one from script makes a new scene object and
    // returns the component added to it.
    c.Constructor([] { return engine::SceneObject::Create("Paint")->AddComponent<Paint>(); });
    c.Enum<Mode>("Mode", {{"Color", Mode::Color},
                          {"Erase", Mode::Erase},
                          {"Scratch", Mode::Scratch},
                          {"ScratchCover", Mode::ScratchCover},
                          {"Pattern", Mode::Pattern}});
    c.Method("RenderTempToCanvas", &Paint::RenderTempToCanvas);
    c.Method("DrawLine", &Paint::DrawLine);
    c.Method("DrawLineByScreenPosition", &Paint::DrawLineByScreenPosition);
    // Clear is overloaded, so each member pointer needs its signature spelled out; a bare
    // &Paint::Clear would be ambiguous.
    c.Method("Clear", engine::lua::Overload<void()>(&Paint::Clear));
    c.Method("Clear", engine::lua::Overload<void(const engine::Color&)>(&Paint::Clear));
    c.Method("ClearWithNewSize", &Paint::ClearWithNewSize);
    c.Method("ClearWithTexture", &Paint::ClearWithTexture);
    c.Method("SetMode", &Paint::SetMode);
    c.Method("GetCanvasRenderTexture", &Paint::GetCanvasRenderTexture);
    c.Method("Initialize", &Paint::Initialize);
    // Paint has no data member for either sorting value, so both go through getter and setter
    // pairs.
    c.Property("sortingLayerName", &Paint::sortingLayerName, &Paint::SetSortingLayerName);
    c.Property("sortingOrder", &Paint::sortingOrder, &Paint::SetSortingOrder);
    c.Field("debugDraw", &Paint::debugDraw);
    c.Field("mode", &Paint::mode);
    // The member is a Ref, so scripts get the plain camera pointer and an assigned one is wrapped
    // again.
    c.Property("drawCamera", [](const Paint& p) { return p.drawCamera.Get(); },
               [](Paint& p, engine::Camera* camera) { p.drawCamera = engine::Ref<engine::Camera>(camera); });
    c.Field("canvasWidth", &Paint::canvasWidth);
    c.Field("canvasHeight", &Paint::canvasHeight);
    c.Field("canvasSizeFollowClearTexture", &Paint::canvasSizeFollowClearTexture);
    c.Field("brushTexture", &Paint::brushTexture);
    c.Field("brushColor", &Paint::brushColor);
    c.Field("brushScale", &Paint::brushScale);
    c.Field("drawStep", &Paint::drawStep);
    c.Field("drawSpacing", &Paint::drawSpacing);
    c.Field("scratchTexture", &Paint::scratchTexture);
    c.Field("patternTextures", &Paint::patternTextures);
    c.Field("randomizePatternTexures", &Paint::randomizePatternTexures);
    c.Field("startCanvasColor", &Paint::startCanvasColor);
    c.Field("startClearWithScratchTexture", &Paint::startClearWithScratchTexture);
}

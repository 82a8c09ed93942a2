#include "engine/render/RenderClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemModules.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WebCamTexture.h"

namespace engine {

namespace {
template <class E>
std::pair<std::string, long long> Member(const char* name, E value) {
    return {name, static_cast<long long>(value)};
}
} // namespace

void AddRenderClasses(lua::ClassList& classes) {
    classes.Add<Camera>("Camera")
        .Add<Renderer>("Renderer")
        .Add<SpriteRenderer>("SpriteRenderer")
        .Add<LineRenderer>("LineRenderer")
        .Add<MeshFilter>("MeshFilter")
        .Add<MeshRenderer>("MeshRenderer")
        .Add<ParticleSystem>("ParticleSystem")
        .Add<ParticleSystem::Burst>("ParticleSystem.Burst")
        .Add<ParticleSystemMainModule>("")
        .Add<ParticleSystemEmissionModule>("")
        .Add<ParticleSystemShapeModule>("")
        .Add<ParticleSystemRenderer>("ParticleSystemRenderer")
        .Add<RenderTexture>("RenderTexture")
        .Add<WebCamTexture>("WebCamTexture")
        .Add<WebCamDevice>("WebCamDevice")
        .Add<GL>("GL")
        .Add<Graphics>("Graphics");
    classes
        .Enum("CameraClearFlags", {Member("Skybox", CameraClearFlags::Skybox),
                                   Member("SolidColor", CameraClearFlags::SolidColor),
                                   Member("Depth", CameraClearFlags::Depth),
                                   Member("Nothing", CameraClearFlags::Nothing)})
        .Enum("RenderingPath", {Member("UsePlayerSettings", RenderingPath::UsePlayerSettings),
                                Member("VertexLit", RenderingPath::VertexLit),
                                Member("Forward", RenderingPath::Forward),
                                Member("DeferredLighting", RenderingPath::DeferredLighting),
                                Member("DeferredShading", RenderingPath::DeferredShading)})
        .Enum("DepthTextureMode", {Member("None", DepthTextureMode::None), Member("Depth", DepthTextureMode::Depth),
                                   Member("DepthNormals", DepthTextureMode::DepthNormals),
                                   Member("MotionVectors", DepthTextureMode::MotionVectors)})
        .Enum("SpriteDrawMode", {Member("Simple", SpriteDrawMode::Simple), Member("Sliced", SpriteDrawMode::Sliced),
                                 Member("Tiled", SpriteDrawMode::Tiled)})
        .Enum("LineAlignment", {Member("View", LineAlignment::View), Member("TransformZ", LineAlignment::TransformZ)})
        .Enum("ParticleSystemSimulationSpace", {Member("Local", ParticleSystemSimulationSpace::Local),
                                                Member("World", ParticleSystemSimulationSpace::World)})
        .Enum("ParticleSystemStopBehavior",
              {Member("StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear),
               Member("StopEmitting", ParticleSystemStopBehavior::StopEmitting)})
        .Enum("ParticleSystemShapeType", {Member("Sphere", ParticleSystemShapeType::Sphere),
                                          Member("Hemisphere", ParticleSystemShapeType::Hemisphere),
                                          Member("Cone", ParticleSystemShapeType::Cone),
                                          Member("Circle", ParticleSystemShapeType::Circle)})
        .Enum("RenderTextureFormat", {Member("ARGB32", RenderTextureFormat::ARGB32),
                                      Member("Depth", RenderTextureFormat::Depth),
                                      Member("ARGBHalf", RenderTextureFormat::ARGBHalf),
                                      Member("Shadowmap", RenderTextureFormat::Shadowmap),
                                      Member("RGB565", RenderTextureFormat::RGB565),
                                      Member("ARGB4444", RenderTextureFormat::ARGB4444),
                                      Member("ARGB1555", RenderTextureFormat::ARGB1555),
                                      Member("Default", RenderTextureFormat::Default),
                                      Member("ARGBFloat", RenderTextureFormat::ARGBFloat),
                                      Member("RGHalf", RenderTextureFormat::RGHalf),
                                      Member("RFloat", RenderTextureFormat::RFloat),
                                      Member("R8", RenderTextureFormat::R8)})
        .Enum("WebCamKind", {Member("WideAngle", WebCamKind::WideAngle), Member("Telephoto", WebCamKind::Telephoto),
                             Member("ColorAndDepth", WebCamKind::ColorAndDepth),
                             Member("UltraWideAngle", WebCamKind::UltraWideAngle)});
}

} // namespace engine

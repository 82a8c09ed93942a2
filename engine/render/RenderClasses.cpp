/*
 * Makes the rendering types known to scripts by entering them in a Lua class list.
 * AddRenderClasses works in two chained passes over the same list, first the classes and then the
 * enums. It holds only the pairing of script names with C++ types and values; what a class offers
 * is described elsewhere, as in the static Bind that RenderTexture declares for its class builder.
 * The headers above are needed because the templates and enumerators name the real types.
 */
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

using lua::EnumMember;

// Adds to the list the caller owns and returns nothing. A rendering type or enum meant for scripts
// needs its own entry here, since nothing in this function discovers types by itself.
void AddRenderClasses(lua::ClassList& classes) {
    // The script name is a separate string, so renaming a C++ class does not rename it for
    // scripts, and a misspelt string still compiles. A nested type carries its outer name with a
    // dot, as ParticleSystem.Burst does.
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
    // Values come from the C++ enumerators, not from their place in the list, so gaps survive: in
    // RenderTextureFormat, Default is 7 and the next entry, ARGBFloat, is 11. Reordering entries
    // therefore changes no value. An enumerator added to a C++ enum has to be added here by hand
    // as well; the compiler does not report one left out.
    classes
        .Enum("CameraClearFlags", {EnumMember("Skybox", CameraClearFlags::Skybox),
                                   EnumMember("SolidColor", CameraClearFlags::SolidColor),
                                   EnumMember("Depth", CameraClearFlags::Depth),
                                   EnumMember("Nothing", CameraClearFlags::Nothing)})
        .Enum("RenderingPath", {EnumMember("UsePlayerSettings", RenderingPath::UsePlayerSettings),
                                EnumMember("VertexLit", RenderingPath::VertexLit),
                                EnumMember("Forward", RenderingPath::Forward),
                                EnumMember("DeferredLighting", RenderingPath::DeferredLighting),
                                EnumMember("DeferredShading", RenderingPath::DeferredShading)})
        .Enum("DepthTextureMode", {EnumMember("None", DepthTextureMode::None), EnumMember("Depth", DepthTextureMode::Depth),
                                   EnumMember("DepthNormals", DepthTextureMode::DepthNormals),
                                   EnumMember("MotionVectors", DepthTextureMode::MotionVectors)})
        .Enum("SpriteDrawMode", {EnumMember("Simple", SpriteDrawMode::Simple), EnumMember("Sliced", SpriteDrawMode::Sliced),
                                 EnumMember("Tiled", SpriteDrawMode::Tiled)})
        .Enum("LineAlignment", {EnumMember("View", LineAlignment::View), EnumMember("TransformZ", LineAlignment::TransformZ)})
        .Enum("ParticleSystemSimulationSpace", {EnumMember("Local", ParticleSystemSimulationSpace::Local),
                                                EnumMember("World", ParticleSystemSimulationSpace::World)})
        .Enum("ParticleSystemStopBehavior",
              {EnumMember("StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear),
               EnumMember("StopEmitting", ParticleSystemStopBehavior::StopEmitting)})
        .Enum("ParticleSystemShapeType", {EnumMember("Sphere", ParticleSystemShapeType::Sphere),
                                          EnumMember("Hemisphere", ParticleSystemShapeType::Hemisphere),
                                          EnumMember("Cone", ParticleSystemShapeType::Cone),
                                          EnumMember("Circle", ParticleSystemShapeType::Circle)})
        .Enum("RenderTextureFormat", {EnumMember("ARGB32", RenderTextureFormat::ARGB32),
                                      EnumMember("Depth", RenderTextureFormat::Depth),
                                      EnumMember("ARGBHalf", RenderTextureFormat::ARGBHalf),
                                      EnumMember("Shadowmap", RenderTextureFormat::Shadowmap),
                                      EnumMember("RGB565", RenderTextureFormat::RGB565),
                                      EnumMember("ARGB4444", RenderTextureFormat::ARGB4444),
                                      EnumMember("ARGB1555", RenderTextureFormat::ARGB1555),
                                      EnumMember("Default", RenderTextureFormat::Default),
                                      EnumMember("ARGBFloat", RenderTextureFormat::ARGBFloat),
                                      EnumMember("RGHalf", RenderTextureFormat::RGHalf),
                                      EnumMember("RFloat", RenderTextureFormat::RFloat),
                                      EnumMember("R8", RenderTextureFormat::R8)})
        .Enum("WebCamKind", {EnumMember("WideAngle", WebCamKind::WideAngle), EnumMember("Telephoto", WebCamKind::Telephoto),
                             EnumMember("ColorAndDepth", WebCamKind::ColorAndDepth),
                             EnumMember("UltraWideAngle", WebCamKind::UltraWideAngle)});
}

} // namespace engine

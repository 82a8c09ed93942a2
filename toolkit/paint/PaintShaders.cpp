#include "toolkit/paint/PaintShaders.h"

#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Blend.h"
#include "engine/render/ShaderKernel.h"
#include "engine/render/ShaderKernelRegistry.h"

using engine::Blend;
using engine::BlendMode;
using engine::Color;
using engine::ShaderFragment;
using engine::ShaderProperty;
using engine::ShaderPropertyType;

namespace {

// Kernels run per pixel: their property names are made once.
const std::string& DrawTex() {
    static const std::string name = "_DrawTex";
    return name;
}
const std::string& ScratchTex() {
    static const std::string name = "_ScratchTex";
    return name;
}
const std::string& TempTex() {
    static const std::string name = "_TempTex";
    return name;
}
const std::string& BrushColor() {
    static const std::string name = "_BrushColor";
    return name;
}
const std::string& BlendSrc() {
    static const std::string name = "_BlendSrc";
    return name;
}
const std::string& BlendDst() {
    static const std::string name = "_BlendDst";
    return name;
}

Color Tinted(const ShaderFragment& f) { return f.texel * f.vertexColor * f.materialColor; }

Color DrawKernel(const ShaderFragment& f) { return Blend::SourceOver(Tinted(f), f.destination); }

// The stamp's coverage takes that share of the target's alpha away; its colour stays for what is left.
Color EraseKernel(const ShaderFragment& f) {
    float a = Tinted(f).a;
    Color d = f.destination;
    d.a *= 1.0f - (a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a);
    return d;
}

// The strokes' final look: the revealed picture times the brush colour, as opaque as the coverage and the
// picture are. The coverage's alpha already carries the brush colour's alpha from the stamps.
Color ScratchKernel(const ShaderFragment& f) {
    Color coverage = f.Sample(DrawTex());
    Color picture = f.Sample(ScratchTex());
    Color brush = f.material ? f.material->GetColor(BrushColor()) : Color::white;
    return Color(picture.r * brush.r, picture.g * brush.g, picture.b * brush.b, coverage.a * picture.a);
}

// Canvas with temp over it, met with the target by "_BlendSrc" and "_BlendDst" (over by default).
Color CanvasKernel(const ShaderFragment& f) {
    Color shown = Blend::SourceOver(f.Sample(TempTex()), f.texel) * f.vertexColor * f.materialColor;
    int src = f.material ? static_cast<int>(f.material->GetFloat(BlendSrc())) : static_cast<int>(BlendMode::SrcAlpha);
    int dst = f.material ? static_cast<int>(f.material->GetFloat(BlendDst()))
                         : static_cast<int>(BlendMode::OneMinusSrcAlpha);
    if (src == static_cast<int>(BlendMode::One) && dst == static_cast<int>(BlendMode::Zero)) return shown;
    if (src == static_cast<int>(BlendMode::SrcAlpha) && dst == static_cast<int>(BlendMode::OneMinusSrcAlpha))
        return Blend::SourceOver(shown, f.destination);
    return Blend::Factors(shown, f.destination, static_cast<BlendMode>(src), static_cast<BlendMode>(dst));
}

Color CoverTextureKernel(const ShaderFragment& f) { return Tinted(f); }

Color CoverDestKernel(const ShaderFragment& f) { return f.vertexColor * f.materialColor; }

struct PaintShaderInfo {
    const char* name;
    int queue;
    std::vector<ShaderProperty> properties;
    engine::ShaderKernelFunction kernel;
};

ShaderProperty TextureProperty(const char* name) { return {name, ShaderPropertyType::Texture, {0, 0, 0, 0}}; }
ShaderProperty ColorProperty(const char* name) { return {name, ShaderPropertyType::Color, {1, 1, 1, 1}}; }
ShaderProperty FloatProperty(const char* name, BlendMode value) {
    return {name, ShaderPropertyType::Float, {static_cast<float>(value), 0, 0, 0}};
}

const std::vector<PaintShaderInfo>& Infos() {
    static const std::vector<PaintShaderInfo> infos = [] {
        const int transparent = engine::Shader::TRANSPARENT_QUEUE;
        std::vector<ShaderProperty> tinted = {TextureProperty("_MainTex"), ColorProperty("_Color")};
        std::vector<PaintShaderInfo> list;
        list.push_back({PaintShaders::DRAW, transparent, tinted, DrawKernel});
        list.push_back({PaintShaders::ERASE, transparent, tinted, EraseKernel});
        list.push_back({PaintShaders::SCRATCH, transparent,
                        {TextureProperty("_MainTex"), TextureProperty("_DrawTex"), TextureProperty("_ScratchTex"),
                         ColorProperty("_BrushColor")},
                        ScratchKernel});
        list.push_back({PaintShaders::CANVAS, transparent,
                        {TextureProperty("_MainTex"), TextureProperty("_TempTex"), TextureProperty("_DrawTex"),
                         ColorProperty("_Color"), FloatProperty("_BlendSrc", BlendMode::SrcAlpha),
                         FloatProperty("_BlendDst", BlendMode::OneMinusSrcAlpha)},
                        CanvasKernel});
        list.push_back({PaintShaders::COVER_TEXTURE, transparent, tinted, CoverTextureKernel});
        list.push_back({PaintShaders::DRAW_TEXTURE, transparent, tinted, DrawKernel});
        list.push_back({PaintShaders::COVER_DEST, transparent, tinted, CoverDestKernel});
        return list;
    }();
    return infos;
}

} // namespace

void PaintShaders::RegisterKernels() {
    for (const auto& info : Infos()) engine::ShaderKernelRegistry::Register(info.name, info.kernel);
}

std::shared_ptr<engine::Shader> PaintShaders::Find(const std::string& name) {
    if (auto shader = engine::Shader::Find(name)) return shader;
    for (const auto& info : Infos()) {
        if (name != info.name) continue;
        auto shader = std::make_shared<engine::Shader>(info.name, info.queue);
        shader->properties = info.properties;
        engine::Shader::Register(shader);
        return shader;
    }
    return nullptr;
}

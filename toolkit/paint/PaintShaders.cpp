#include "toolkit/paint/PaintShaders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Blend.h"
#include "engine/render/MaterialTextures.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/ShaderKernel.h"
#include "engine/render/ShaderKernelRegistry.h"
#include "engine/render/TextureSampler.h"

using engine::Blend;
using engine::BlendMode;
using engine::Color;
using engine::Color32;
using engine::ShaderFragment;
using engine::ShaderSpan;
using engine::TextureSampler;
using engine::Vector2;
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

// Whole runs of a row: the same looks as the kernels above, with the material read once per draw and the
// textures read texel by texel when a run walks them one texel per pixel (full-target passes between layers
// of one size).

// A texture of the draw as the runs read it.
class TextureView {
public:
    explicit TextureView(const TextureSampler& sampler) : m_sampler(sampler) {
        if (!sampler.hasTexture() || !TextureSampler::PixelsOf(sampler.texture(), m_pixels, m_width, m_height)) {
            m_uniform = true; // no texture samples white
            return;
        }
        // A small texture of one colour (a plain white stand-in) reads as that colour everywhere.
        constexpr int SMALL = 64;
        const int n = m_width * m_height;
        if (n == 0 || n > SMALL) return;
        for (int i = 1; i < n; ++i)
            if (!(m_pixels[i] == m_pixels[0])) return;
        m_uniform = true;
        m_colour = TextureSampler::ToColor(m_pixels[0]);
    }
    const TextureSampler& sampler() const { return m_sampler; }
    bool uniform() const { return m_uniform; }
    const Color& colour() const { return m_colour; }
    const Color32* pixels() const { return m_pixels; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    const TextureSampler& m_sampler;
    const Color32* m_pixels = nullptr;
    int m_width = 0, m_height = 0;
    bool m_uniform = false;
    Color m_colour = Color::white;
};

// A run that reads one texel per pixel at a fixed fraction: texel column x + i and the next one make pixel i.
struct UnitRun {
    const Color32* bottom = nullptr; // texel rows y and y + 1 when both are inside the texture
    const Color32* top = nullptr;
    const TextureSampler* sampler = nullptr;
    int width = 0;
    int x = 0, y = 0;
    float tx = 0.0f, ty = 0.0f;
};

// One run's reads of a texture.
class RowReader {
public:
    RowReader(const TextureView& view, const ShaderSpan& span) : m_view(view) {
        if (view.uniform()) return;
        const TextureSampler& t = view.sampler();
        const float w = static_cast<float>(view.width()), h = static_cast<float>(view.height());
        const float fx = (span.uv.x * t.scale().x + t.offset().x) * w - 0.5f;
        const float fy = (span.uv.y * t.scale().y + t.offset().y) * h - 0.5f;
        const float stepX = span.uvStep.x * t.scale().x * w, stepY = span.uvStep.y * t.scale().y * h;
        const float rx = std::round(fx), ry = std::round(fy);
        m_aligned = std::fabs(stepX - 1.0f) < 1e-4f && std::fabs(stepY) < 1e-6f && std::fabs(fx - rx) < 1e-3f &&
                    std::fabs(fy - ry) < 1e-3f && std::fabs(rx) < 1e7f && std::fabs(ry) < 1e7f;
        m_x = static_cast<int>(rx);
        m_y = static_cast<int>(ry);
        if (m_aligned && m_x >= 0 && m_y >= 0 && m_y < view.height() && m_x + span.count <= view.width())
            m_row = view.pixels() + static_cast<std::size_t>(m_y) * view.width() + m_x;
        // One texel per pixel at a fixed fraction (a stamp at its own size): the filter weights hold along the
        // run, and each pixel shares a column of texels with the one before it.
        m_unit = !m_aligned && t.bilinear() && std::fabs(stepX - 1.0f) < 1e-4f && std::fabs(stepY) < 1e-6f &&
                 std::fabs(fx) < 1e7f && std::fabs(fy) < 1e7f;
        if (m_unit) {
            m_x = static_cast<int>(std::floor(fx));
            m_y = static_cast<int>(std::floor(fy));
            m_tx = Snapped(fx - static_cast<float>(m_x), m_x);
            m_ty = Snapped(fy - static_cast<float>(m_y), m_y);
            // Inside the texture the two rows are read straight, without wrapping.
            if (m_x >= 0 && m_y >= 0 && m_x + span.count + 1 <= view.width() && m_y + 1 < view.height()) {
                m_bottom = view.pixels() + static_cast<std::size_t>(m_y) * view.width();
                m_top = m_bottom + view.width();
            }
        }
    }
    // Pixels are read in order, i = 0, 1, 2, ...
    Color At(int i, const Vector2& uv) const {
        if (m_view.uniform()) return m_view.colour();
        if (m_aligned) return m_view.sampler().Texel(m_x + i, m_y);
        if (!m_unit) return m_view.sampler().Sample(uv);
        if (i != m_next) m_left = Column(m_x + i);
        Color right = Column(m_x + i + 1);
        Color c = Color::LerpUnclamped(m_left, right, m_tx);
        m_left = right;
        m_next = i + 1;
        return c;
    }
    // The run's texels, one per pixel, when it walks them inside the texture; none otherwise.
    const Color32* row() const { return m_row; }
    // When the run reads one texel per pixel at a fixed fraction: where it starts and its filter weights, for a
    // loop that does At's sums without its checks.
    bool Unit(UnitRun& run) const {
        if (m_view.uniform() || m_aligned || !m_unit) return false;
        const int h = m_view.height();
        const bool rowsInside = m_y >= 0 && m_y + 1 < h;
        run.bottom = rowsInside ? m_view.pixels() + static_cast<std::size_t>(m_y) * m_view.width() : nullptr;
        run.top = rowsInside ? run.bottom + m_view.width() : nullptr;
        run.sampler = &m_view.sampler();
        run.width = m_view.width();
        run.x = m_x;
        run.y = m_y;
        run.tx = m_tx;
        run.ty = m_ty;
        return true;
    }

private:
    // As the sampler does: a weight a hair off a texel centre is that texel.
    static float Snapped(float t, int& base) {
        constexpr float SNAP = 1e-4f;
        if (t < SNAP) return 0.0f;
        if (t > 1 - SNAP) {
            ++base;
            return 0.0f;
        }
        return t;
    }
    Color Column(int x) const {
        if (m_bottom) {
            Color bottom = TextureSampler::ToColor(m_bottom[x]);
            return m_ty == 0.0f ? bottom : Color::LerpUnclamped(bottom, TextureSampler::ToColor(m_top[x]), m_ty);
        }
        const TextureSampler& t = m_view.sampler();
        Color bottom = t.Texel(x, m_y);
        return m_ty == 0.0f ? bottom : Color::LerpUnclamped(bottom, t.Texel(x, m_y + 1), m_ty);
    }

    const TextureView& m_view;
    bool m_aligned = false;
    bool m_unit = false;
    int m_x = 0, m_y = 0;
    float m_tx = 0.0f, m_ty = 0.0f;
    const Color32* m_row = nullptr;
    const Color32* m_bottom = nullptr;
    const Color32* m_top = nullptr;
    mutable int m_next = -1;
    mutable Color m_left;
};

const TextureSampler& MainOf(const ShaderSpan& s) {
    static const TextureSampler white;
    return s.textures ? s.textures->main() : white;
}

const TextureSampler& PropertyOf(const ShaderSpan& s, const std::string& property) {
    static const TextureSampler white;
    return s.textures ? s.textures->Get(property) : white;
}

// Calls shade(destination, i, uv) for each pixel of the run and stores what it answers.
template <class Shade>
void EachPixel(const ShaderSpan& s, Shade shade) {
    for (int i = 0; i < s.count; ++i) {
        Vector2 uv(s.uv.x + s.uvStep.x * static_cast<float>(i), s.uv.y + s.uvStep.y * static_cast<float>(i));
        Color32& px = s.pixels[i];
        px = engine::Rasterizer::ToColor32(shade(px, i, uv));
    }
}

Color Load(const Color32& c) { return TextureSampler::ToColor(c); }

// A colour's four channels in one register: each channel gets the same sums Color does, four at a time.
using Lanes = float __attribute__((vector_size(16)));
using IntLanes = std::int32_t __attribute__((vector_size(16)));

Lanes LanesOf(const Color& c) { return Lanes{c.r, c.g, c.b, c.a}; }
Lanes LanesOf(const Color32& c) {
    return Lanes{TextureSampler::ToFloat(c.r), TextureSampler::ToFloat(c.g), TextureSampler::ToFloat(c.b),
                 TextureSampler::ToFloat(c.a)};
}
// As Rasterizer::ToColor32: clamped to 0..1 (NaN to 0) and rounded.
Color32 ToColor32(Lanes c) {
    IntLanes bytes = __builtin_convertvector(c * 255.0f + 0.5f, IntLanes);
    bytes = c > 0.0f ? bytes : IntLanes{0, 0, 0, 0};
    bytes = c >= 1.0f ? IntLanes{255, 255, 255, 255} : bytes;
    return Color32(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                   static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3]));
}

// Over for a unit run: the texels filtered as RowReader::At filters them (texels outside the texture wrapped
// by the sampler), each column of texels read once, then tinted and laid over as Blend::SourceOver does.
template <bool ROW_BLEND>
void OverUnitRun(const ShaderSpan& s, const UnitRun& run, const Color& tintColour) {
    const float ty = run.ty, tx = run.tx;
    auto column = [&run, ty](int at) {
        Lanes low, high;
        if (run.bottom && static_cast<unsigned>(at) < static_cast<unsigned>(run.width)) {
            low = LanesOf(run.bottom[at]);
            if constexpr (ROW_BLEND) high = LanesOf(run.top[at]);
        } else {
            low = LanesOf(run.sampler->Texel(at, run.y));
            if constexpr (ROW_BLEND) high = LanesOf(run.sampler->Texel(at, run.y + 1));
        }
        if constexpr (ROW_BLEND) return low + (high - low) * ty;
        else return low;
    };
    const Lanes tint = LanesOf(tintColour);
    Lanes left = column(run.x);
    for (int i = 0; i < s.count; ++i) {
        const Lanes right = column(run.x + i + 1);
        const Lanes src = (left + (right - left) * tx) * tint;
        left = right;
        const float a = src[3];
        if (!(a > 0.0f)) continue;
        Color32& px = s.pixels[i];
        if (a >= 1.0f) {
            px = ToColor32(src);
            continue;
        }
        const float k = 1.0f - a;
        px = ToColor32(src * Lanes{a, a, a, 1.0f} + LanesOf(px) * k);
    }
}

engine::ShaderSpanFunction DrawSpan(const ShaderSpan& draw) {
    return [main = TextureView(MainOf(draw)), material = draw.materialColor](const ShaderSpan& s) {
        RowReader texel(main, s);
        const Color tint = s.vertexColor * material;
        UnitRun run;
        if (texel.Unit(run)) {
            if (run.ty == 0.0f) OverUnitRun<false>(s, run, tint);
            else OverUnitRun<true>(s, run, tint);
            return;
        }
        // Over: a clear stamp texel leaves the pixel alone, an opaque one replaces it.
        for (int i = 0; i < s.count; ++i) {
            Vector2 uv(s.uv.x + s.uvStep.x * static_cast<float>(i), s.uv.y + s.uvStep.y * static_cast<float>(i));
            Color src = texel.At(i, uv) * tint;
            if (!(src.a > 0.0f)) continue;
            Color32& px = s.pixels[i];
            px = engine::Rasterizer::ToColor32(src.a >= 1.0f ? src : Blend::SourceOver(src, Load(px)));
        }
    };
}

engine::ShaderSpanFunction EraseSpan(const ShaderSpan& draw) {
    return [main = TextureView(MainOf(draw)), material = draw.materialColor](const ShaderSpan& s) {
        RowReader texel(main, s);
        const float tint = s.vertexColor.a * material.a;
        EachPixel(s, [&](const Color32& d, int i, const Vector2& uv) {
            float a = texel.At(i, uv).a * tint;
            Color c = Load(d);
            c.a *= 1.0f - (a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a);
            return c;
        });
    };
}

engine::ShaderSpanFunction ScratchSpan(const ShaderSpan& draw) {
    const Color brush = draw.material ? draw.material->GetColor(BrushColor()) : Color::white;
    return [coverage = TextureView(PropertyOf(draw, DrawTex())), picture = TextureView(PropertyOf(draw, ScratchTex())),
            brush](const ShaderSpan& s) {
        RowReader cover(coverage, s), revealed(picture, s);
        // The usual pass, layer to layer of one size: straight through the rows.
        if (cover.row() && picture.uniform()) {
            const Color& p = picture.colour();
            const Color32 rgb = engine::Rasterizer::ToColor32(Color(p.r * brush.r, p.g * brush.g, p.b * brush.b, 0));
            const Color32* c = cover.row();
            if (p.a == 1.0f) {
                for (int i = 0; i < s.count; ++i) s.pixels[i] = Color32(rgb.r, rgb.g, rgb.b, c[i].a);
            } else {
                for (int i = 0; i < s.count; ++i)
                    s.pixels[i] = Color32(rgb.r, rgb.g, rgb.b, engine::Rasterizer::ToByte(TextureSampler::ToFloat(c[i].a) * p.a));
            }
            return;
        }
        if (cover.row() && revealed.row()) {
            const Color32 *c = cover.row(), *r = revealed.row();
            for (int i = 0; i < s.count; ++i) {
                Color p = TextureSampler::ToColor(r[i]);
                s.pixels[i] = engine::Rasterizer::ToColor32(
                    Color(p.r * brush.r, p.g * brush.g, p.b * brush.b, TextureSampler::ToFloat(c[i].a) * p.a));
            }
            return;
        }
        EachPixel(s, [&](const Color32&, int i, const Vector2& uv) {
            Color p = revealed.At(i, uv);
            return Color(p.r * brush.r, p.g * brush.g, p.b * brush.b, cover.At(i, uv).a * p.a);
        });
    };
}

engine::ShaderSpanFunction CanvasSpan(const ShaderSpan& draw) {
    const int src = draw.material ? static_cast<int>(draw.material->GetFloat(BlendSrc())) : static_cast<int>(BlendMode::SrcAlpha);
    const int dst = draw.material ? static_cast<int>(draw.material->GetFloat(BlendDst())) : static_cast<int>(BlendMode::OneMinusSrcAlpha);
    return [main = TextureView(MainOf(draw)), temp = TextureView(PropertyOf(draw, TempTex())), material = draw.materialColor,
            src, dst](const ShaderSpan& s) {
        RowReader canvas(main, s), over(temp, s);
        const Color tint = s.vertexColor * material;
        const bool replace = src == static_cast<int>(BlendMode::One) && dst == static_cast<int>(BlendMode::Zero);
        const bool sourceOver = src == static_cast<int>(BlendMode::SrcAlpha) && dst == static_cast<int>(BlendMode::OneMinusSrcAlpha);
        EachPixel(s, [&](const Color32& d, int i, const Vector2& uv) {
            Color shown = Blend::SourceOver(over.At(i, uv), canvas.At(i, uv)) * tint;
            if (replace) return shown;
            if (sourceOver) return Blend::SourceOver(shown, Load(d));
            return Blend::Factors(shown, Load(d), static_cast<BlendMode>(src), static_cast<BlendMode>(dst));
        });
    };
}

engine::ShaderSpanFunction CoverTextureSpan(const ShaderSpan& draw) {
    return [main = TextureView(MainOf(draw)), material = draw.materialColor](const ShaderSpan& s) {
        RowReader texel(main, s);
        const Color tint = s.vertexColor * material;
        EachPixel(s, [&](const Color32&, int i, const Vector2& uv) { return texel.At(i, uv) * tint; });
    };
}

engine::ShaderSpanFunction CoverDestSpan(const ShaderSpan& draw) {
    return [material = draw.materialColor](const ShaderSpan& s) {
        if (s.count <= 0) return;
        // Doubling copies: a whole row costs a handful of block copies rather than a store per pixel.
        s.pixels[0] = engine::Rasterizer::ToColor32(s.vertexColor * material);
        for (int done = 1; done < s.count; done *= 2)
            std::memcpy(s.pixels + done, s.pixels, sizeof(Color32) * static_cast<std::size_t>(std::min(done, s.count - done)));
    };
}

struct PaintShaderInfo {
    const char* name;
    int queue;
    std::vector<ShaderProperty> properties;
    engine::ShaderKernelFunction kernel;
    engine::ShaderSpanPrepare span;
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
        list.push_back({PaintShaders::DRAW, transparent, tinted, DrawKernel, DrawSpan});
        list.push_back({PaintShaders::ERASE, transparent, tinted, EraseKernel, EraseSpan});
        list.push_back({PaintShaders::SCRATCH, transparent,
                        {TextureProperty("_MainTex"), TextureProperty("_DrawTex"), TextureProperty("_ScratchTex"),
                         ColorProperty("_BrushColor")},
                        ScratchKernel, ScratchSpan});
        list.push_back({PaintShaders::CANVAS, transparent,
                        {TextureProperty("_MainTex"), TextureProperty("_TempTex"), TextureProperty("_DrawTex"),
                         ColorProperty("_Color"), FloatProperty("_BlendSrc", BlendMode::SrcAlpha),
                         FloatProperty("_BlendDst", BlendMode::OneMinusSrcAlpha)},
                        CanvasKernel, CanvasSpan});
        list.push_back({PaintShaders::COVER_TEXTURE, transparent, tinted, CoverTextureKernel, CoverTextureSpan});
        list.push_back({PaintShaders::DRAW_TEXTURE, transparent, tinted, DrawKernel, DrawSpan});
        list.push_back({PaintShaders::COVER_DEST, transparent, tinted, CoverDestKernel, CoverDestSpan});
        return list;
    }();
    return infos;
}

} // namespace

void PaintShaders::RegisterKernels() {
    for (const auto& info : Infos()) engine::ShaderKernelRegistry::Register(info.name, info.kernel, info.span);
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

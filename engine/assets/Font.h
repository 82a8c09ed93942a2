#pragma once
// A font by name and size. No glyphs are rasterised: text is measured with a fixed advance per character,
// full width for East Asian characters, so layout stays deterministic without a font engine.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Object.h"

namespace engine {

class Font : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<Font>& c);

    static constexpr const char* KIND = "Font";
    static constexpr int DEFAULT_SIZE = 16;

    Font() = default;
    explicit Font(std::string fontName, int size = DEFAULT_SIZE) : Object(std::move(fontName)), fontSize(size) {}

    int fontSize = DEFAULT_SIZE;
    float lineSpacing = 1.15f;  // line height in units of the size
    float advanceRatio = 0.5f;  // advance of a narrow character in units of the size
    bool dynamic = true;
    std::vector<std::string> fontNames;

    const std::string& fontData() const { return m_fontData; }
    bool HasCharacter(char32_t c) const { return c >= 0x20; }
    // Size 0 means the font's own size.
    float GetCharacterAdvance(char32_t c, int size = 0) const;
    float GetLineHeight(int size = 0) const;
    // The width of one line of UTF-8 text; invalid bytes count as one narrow character each.
    float CalculateTextWidth(std::string_view utf8, int size = 0) const;

    // Font files (.ttf, .otf) keep their bytes; ".fontsettings" is JSON: name, fontSize, lineSpacing, advanceRatio.
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);

private:
    std::string m_fontData;
};

} // namespace engine

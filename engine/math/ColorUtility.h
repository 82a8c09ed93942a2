#pragma once
// Colours written as HTML strings: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a few colour names.
#include <string>
#include <string_view>

#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"

namespace engine {

struct ColorUtility {
    static void Bind(engine::lua::ClassBuilder<ColorUtility>& c);

    // Names ignore case; hex needs the '#'. On failure the colour is left as it was.
    static bool TryParseHtmlString(std::string_view text, Color& color);
    // Upper-case hex without the '#', channels rounded like Color32.
    static std::string ToHtmlStringRGB(const Color& color);
    static std::string ToHtmlStringRGBA(const Color& color);
};

} // namespace engine

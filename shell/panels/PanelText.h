#pragma once
// The panels' labels: a text in the bold font of the text table (the font as authored when the built-in font
// is missing), or a key's text in it.
#include <string>

namespace engine {
class Text;
}

class PanelText {
public:
    // Nothing when the label is missing.
    static void SetBold(engine::Text* label, const std::string& text);
    static void SetWord(engine::Text* label, const std::string& key);
};

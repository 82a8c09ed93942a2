#pragma once
// The settings panel's templates, built from one description: every combination of the five flags (home,
// store, show, rate, follow) in both orientations gets the buttons its flags enable, the others always.
// Each button has an icon (first child) and a label (second child); the music button's icon is its third
// child. A "title" child with two children and no key shows that unknown children keep their text.
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/serial/Template.h"
#include "shell/panels/GameSettingManager.h"

namespace settings_test {

struct Flags {
    bool home = false, store = false, show = false, rate = false, follow = false;
};

struct ButtonDescription {
    const char* name;
    bool Flags::*enabledBy; // none: always there
};

inline const std::vector<ButtonDescription>& Buttons() {
    static const std::vector<ButtonDescription> buttons = {
        {"home", &Flags::home},      {"music", nullptr},      {"follow", &Flags::follow},
        {"contactus", nullptr},      {"store", &Flags::store}, {"rateus", &Flags::rate},
        {"forparents", nullptr},     {"userterms", nullptr},  {"privacy", nullptr},
        {"show", &Flags::show},
    };
    return buttons;
}

inline std::string Rect(float x, float y, float w, float h) {
    return R"({"type": "RectTransform", "fields": {"anchoredPosition": {"x": )" + std::to_string(x) +
           R"(, "y": )" + std::to_string(y) + R"(}, "sizeDelta": {"x": )" + std::to_string(w) + R"(, "y": )" +
           std::to_string(h) + "}}}";
}
inline std::string ImageNode(const std::string& name, float x, float y, float size, const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "components": [)" + Rect(x, y, size, size) +
           R"(, {"type": "Image", "fields": {"sprite": {"asset": "UI/white", "kind": "Sprite"}}}])" +
           (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}
inline std::string TextNode(const std::string& name, const std::string& text) {
    return R"({"name": ")" + name + R"(", "components": [)" + Rect(0, -60, 200, 40) +
           R"(, {"type": "Text", "fields": {"text": ")" + text + R"(", "fontSize": 30}}]})";
}

inline std::string SettingsTemplate(const Flags& flags, bool isLandscape) {
    std::string buttons = ImageNode("title", 0, 260, 10, ImageNode("Deco", 0, 0, 5) + ", " + TextNode("Label", "Settings"));
    float x = -400;
    for (const ButtonDescription& b : Buttons()) {
        if (b.enabledBy && !(flags.*b.enabledBy)) continue;
        std::string children = ImageNode("Icon", 0, 10, 60) + ", " + TextNode("Label", "?");
        if (std::string(b.name) == "music") children = ImageNode("Frame", 0, 0, 80) + ", " + TextNode("Label", "?") + ", " +
                                                       ImageNode("Icon", 0, 10, 60);
        buttons += ", " + ImageNode(b.name, x, 0, 100, children);
        x += 110;
    }
    buttons += ", " + ImageNode("closeBtn", 420, 260, 80);
    const std::string name = GameSettingManager::TemplateName(flags.home, flags.store, flags.show, flags.rate,
                                                              flags.follow, isLandscape);
    return R"({"name": ")" + name + R"(", "components": [)" +
           R"({"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "sizeDelta": {"x": 0, "y": 0}}},)" +
           R"( {"type": "AudioSource", "fields": {"playOnAwake": false}}, {"type": "GameSettingPanelScript", "fields": {}}],)" +
           R"( "children": [)" + ImageNode("Background", 0, 0, 10) + R"(, {"name": "Container", "components": [)" +
           Rect(0, 0, 1000, 640) + R"(], "children": [)" + buttons + R"(]}, {"name": "Mask", "active": false, "components": [)" +
           Rect(0, 0, 2000, 2000) + "]}]}";
}

// Registers all 64 templates with the built-in resources of the running engine.
inline void RegisterSettingsTemplates() {
    for (int bits = 0; bits < 32; ++bits) {
        Flags f{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
        for (bool landscape : {true, false}) {
            const std::string name = GameSettingManager::TemplateName(f.home, f.store, f.show, f.rate, f.follow, landscape);
            std::string error;
            auto parsed = engine::Template::Parse(SettingsTemplate(f, landscape), name, &error);
            if (!parsed) throw std::runtime_error(name + ": " + error);
            engine::Resources::Register(name, parsed);
        }
    }
}

} // namespace settings_test

/*
 * Parses atlas text line by line into pages and regions. Each line is split at whitespace and its
 * first word picks the branch: a page line opens a page, with its picture looked up and a material
 * made, and the region lines after it land on that page until the next page line. Settings follow
 * as key=value words in free order. The first bad line ends the read with a numbered error, and
 * the half-built atlas is dropped.
 */
#include "engine/skeleton/AtlasReader.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "engine/assets/Shader.h"
#include "engine/render/DefaultMaterials.h"

namespace engine::skeleton {

namespace {

// Runs of spaces and tabs count as one break and give no empty words, so names in the text cannot
// contain spaces.
std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The whole word must be a number that fits an int: "12px" and "99999999999" both fail. "12px"
// still leaves 12 in out, so out counts only on success.
bool ToInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// std::stof throws on text that is no number or is out of range, and the catch turns that into
// false; used catches trailing characters, as in "1.5x".
bool ToFloat(const std::string& text, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// "key=value"; false when the word has no '='.
bool Option(const std::string& word, std::string& key, std::string& value) {
    // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    auto eq = word.find('=');
    if (eq == std::string::npos) return false;
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

bool ToWrap(const std::string& text, AtlasWrap& out) {
    if (text == "clamp") out = AtlasWrap::ClampToEdge;
    else if (text == "repeat") out = AtlasWrap::Repeat;
    else return false;
    return true;
}

std::shared_ptr<Material> PageMaterial(const std::string& name, const std::shared_ptr<Texture>& texture) {
    auto shader = Shader::Find("Skeleton/Sprite/Unlit");
    // When the shader is not found, the default sprite material is copied rather than used
    // directly, since the name and texture are set on it next.
    auto material = shader ? std::make_shared<Material>(shader) : std::make_shared<Material>(*DefaultMaterials::Sprite());
    material->name = name;
    material->SetMainTexture(texture);
    return material;
}

} // namespace

std::shared_ptr<Atlas> AtlasReader::Read(std::string_view text, const PictureLookup& pictures, std::string* error) {
    auto atlas = std::make_shared<Atlas>();
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) -> std::shared_ptr<Atlas> {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return nullptr;
    };
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the text.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto words = Split(line);
        if (words.empty() || words[0][0] == '#') continue;
        std::string key, value;
        if (words[0] == "page") {
            if (words.size() < 2) return fail("page without a file name");
            auto page = std::make_shared<AtlasPage>();
            page->name = words[1];
            auto texture = pictures ? pictures(page->name) : nullptr;
            // The picture's size is only the starting value: width and height settings on the line
            // override it, and a page without a picture needs both.
            if (texture) {
                page->width = texture->width();
                page->height = texture->height();
            }
            for (std::size_t i = 2; i < words.size(); ++i) {
                if (!Option(words[i], key, value)) return fail("expected key=value, found \"" + words[i] + "\"");
                bool ok = true;
                if (key == "width") ok = ToInt(value, page->width);
                else if (key == "height") ok = ToInt(value, page->height);
                else if (key == "wrap") ok = ToWrap(value, page->uWrap) && ToWrap(value, page->vWrap);
                else if (key == "uwrap") ok = ToWrap(value, page->uWrap);
                else if (key == "vwrap") ok = ToWrap(value, page->vWrap);
                else return fail("unknown page setting \"" + key + "\"");
                if (!ok) return fail("bad value for " + key + ": \"" + value + "\"");
            }
            if (page->width <= 0 || page->height <= 0) return fail("page " + page->name + " has no size");
            page->material = PageMaterial(page->name, texture);
            atlas->pages.push_back(page);
        } else if (words[0] == "region") {
            if (atlas->pages.empty()) return fail("region before any page");
            if (words.size() < 6) return fail("region needs a name, x, y, width and height");
            auto region = std::make_shared<AtlasRegion>();
            region->page = atlas->pages.back();
            region->name = words[1];
            if (!ToInt(words[2], region->x) || !ToInt(words[3], region->y) || !ToInt(words[4], region->width) ||
                !ToInt(words[5], region->height) || region->width < 0 || region->height < 0)
                return fail("bad rectangle for region " + region->name);
            region->originalWidth = region->width;
            region->originalHeight = region->height;
            for (std::size_t i = 6; i < words.size(); ++i) {
                if (words[i] == "rotate") {
                    region->rotate = true;
                    continue;
                }
                if (!Option(words[i], key, value)) return fail("expected key=value, found \"" + words[i] + "\"");
                bool ok = true;
                if (key == "original") {
                    auto x = value.find('x');
                    ok = x != std::string::npos && ToInt(value.substr(0, x), region->originalWidth) &&
                         ToInt(value.substr(x + 1), region->originalHeight);
                } else if (key == "offset") {
                    auto comma = value.find(',');
                    ok = comma != std::string::npos && ToFloat(value.substr(0, comma), region->offsetX) &&
                         ToFloat(value.substr(comma + 1), region->offsetY);
                } else if (key == "index") {
                    ok = ToInt(value, region->index);
                } else {
                    return fail("unknown region setting \"" + key + "\"");
                }
                if (!ok) return fail("bad value for " + key + ": \"" + value + "\"");
            }
            const auto& page = *region->page;
            // This check waits until the settings are read because rotate swaps the sides: a 50 by
            // 20 region at x 100 on a page 128 wide covers 100 to 120 when rotated and fits, but
            // would reach 150 upright.
            const int w = region->rotate ? region->height : region->width;
            const int h = region->rotate ? region->width : region->height;
            // The sums are made in long long because x plus w can exceed the int range.
            if (region->x < 0 || region->y < 0 || static_cast<long long>(region->x) + w > page.width ||
                static_cast<long long>(region->y) + h > page.height)
                return fail("region " + region->name + " lies outside its page");
            region->ComputeUVs();
            atlas->regions.push_back(region);
        } else {
            return fail("unknown line \"" + words[0] + "\"");
        }
    }
    // Text holding nothing but blank lines and comments gives an empty atlas, not null.
    return atlas;
}

} // namespace engine::skeleton

/*
 * Checks the pure string rules for asset paths: which relative paths are accepted, how a path
 * splits into folder, stem and extension, and which asset kind a file name stands for.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetFileTypes.h"
#include "engine/assets/AssetPath.h"

namespace {

using engine::AssetPath;

TEST(AssetPathTest, SafeRelativePaths) {
    // The rule looks at the text and not at where the path ends up: "a/../b" would stay inside the
    // root and is still refused, as is "a..b".
    const std::pair<const char*, bool> cases[] = {
        {"mainapp/ui", true},  {"a", true},          {"a b/c.d", true},     {"", false},
        {"/mainapp", false},   {"a/../b", false},    {"..", false},         {"a..b", false},
        {"a\\b", false},       {"a//b", false},      {"a/", false},         {"./a", false},
        {"a/./b", false},      {"a\nb", false},
    };
    for (const auto& [path, safe] : cases) {
        std::string why;
        EXPECT_EQ(AssetPath::IsSafeRelative(path, &why), safe) << '"' << path << '"';
        // The reason is filled in for a refused path and left empty for an accepted one.
        EXPECT_EQ(why.empty(), safe) << path;
    }
}

TEST(AssetPathTest, PartsOfAPath) {
    // The extension comes back in lower case, and a dot in a folder name or at the start of a file
    // name does not begin one.
    EXPECT_EQ(AssetPath::Extension("a.b/c.PNG"), ".png");
    EXPECT_EQ(AssetPath::Extension("a.b/c"), "");
    EXPECT_EQ(AssetPath::Extension(".hidden"), "");
    EXPECT_EQ(AssetPath::WithoutExtension("UI/UI Root.prefab"), "UI/UI Root");
    EXPECT_EQ(AssetPath::WithoutExtension("a.b/c"), "a.b/c");
    EXPECT_EQ(AssetPath::Stem("x/y/z.tar.gz"), "z.tar");
    EXPECT_EQ(AssetPath::Folder("x/y/z"), "x/y");
    EXPECT_EQ(AssetPath::Folder("z"), "");
    EXPECT_TRUE(engine::AssetFileTypes::IsMetaFile("a/b.png.meta.json"));
    // A meta file has no kind of its own.
    EXPECT_EQ(engine::AssetFileTypes::KindForPath("a/b.png.meta.json"), "");
    EXPECT_EQ(engine::AssetFileTypes::KindForPath("Logo.JPG"), "Texture2D");
    EXPECT_EQ(engine::AssetFileTypes::KindForPath("GameMain.lua"), "TextAsset");
    EXPECT_EQ(engine::AssetFileTypes::KindForPath("notes.md"), "");
}

} // namespace

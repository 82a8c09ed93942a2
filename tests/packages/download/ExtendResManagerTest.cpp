#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "packages/download/ExtendResManager.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

struct PathCase {
    const char* name;
    const char* localPath;
    const char* folder; // relative to the persistent folder; nullptr: refused
    const char* fileName;
};

class ExtendResPathTest : public ::testing::TestWithParam<PathCase> {
protected:
    test_support::TempFolder root{"extend res"};
};

TEST_P(ExtendResPathTest, LocalPathsStayInsideThePersistentFolder) {
    const PathCase& c = GetParam();
    const fs::path persistent = root.Path() / "persistent data";
    fs::create_directories(persistent / "extra");
    fs::create_directories(root.Path() / "outside");
    fs::create_directory_symlink(root.Path() / "outside", persistent / "link");
    std::string localPath = c.localPath;
    const std::string marker = "<persistent>";
    if (localPath.rfind(marker, 0) == 0) localPath = persistent.string() + localPath.substr(marker.size());

    std::optional<ExtendResManager::Target> target = ExtendResManager::ResolveLocalPath(localPath, persistent.string());
    if (!c.folder) {
        EXPECT_FALSE(target.has_value()) << localPath;
        return;
    }
    ASSERT_TRUE(target.has_value()) << localPath;
    const fs::path expected = fs::weakly_canonical(persistent / c.folder).lexically_normal();
    EXPECT_EQ(fs::path(target->folder), fs::path(expected.string()).lexically_normal()) << localPath;
    EXPECT_EQ(target->fileName, c.fileName);
}

const PathCase PATH_CASES[] = {
    {"Relative", "extra/pics/a.png", "extra/pics", "a.png"},
    {"FileAtTheRoot", "a.png", "", "a.png"},
    {"AbsoluteInside", "<persistent>/extra/b.bin", "extra", "b.bin"},
    {"DotsThatStayInside", "extra/../extra/./c.txt", "extra", "c.txt"},
    {"DotsThatLeave", "../outside/a.png", nullptr, nullptr},
    {"DeepDotsThatLeave", "extra/../../outside/a.png", nullptr, nullptr},
    {"AbsoluteOutside", "/tmp/a.png", nullptr, nullptr},
    {"APrefixIsNotInside", "<persistent> 2/a.png", nullptr, nullptr},
    {"LinkOut", "link/a.png", nullptr, nullptr},
    {"NoFileName", "extra/", nullptr, nullptr},
    {"DotDotAsFileName", "extra/..", nullptr, nullptr},
    {"Empty", "", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Paths, ExtendResPathTest, ::testing::ValuesIn(PATH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

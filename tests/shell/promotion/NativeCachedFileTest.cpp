// The reader of the Java host's image-loader disk cache: file names, one digest per address, missing and
// undecodable files.
#include <filesystem>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/storage/AtomicFile.h"
#include "shell/promotion/NativeCachedFile.h"
#include "tests/shell/promotion/MoreGameTestSupport.h"

namespace {

using namespace moregame_test;
using MoreGame::NativeCachedFile;

// Tests the lookup of pictures in the image loader's disk cache, where an address is turned into a
// hex digest that names the file. Store writes a file into the cache folder under the fixture's
// temporary path, and the tests then read it back by address. They also watch the counters of
// computed and remembered keys, whose exact values require them to start at zero in each test.
class NativeCachedFileTest : public MoreGameFixture {
protected:
    // Returns nothing because ASSERT_TRUE needs a void function; a failed write ends only this
    // helper, not the calling test.
    void Store(const std::string& fileName, const std::string& bytes) {
        std::filesystem::create_directories(NativeCachedFile::PICASSO_ROOT());
        ASSERT_TRUE(AtomicFile::Write(NativeCachedFile::PICASSO_ROOT() + fileName, bytes));
    }
};

TEST_F(NativeCachedFileTest, KeyIsTheLowerCaseDigestOfTheAddress) {
    struct Case {
        const char* url;
        const char* key;
    };
    const Case cases[] = {
        {"http://cdn.example/icons/a.png", "ba9c668e9169ece883bfa41a5cc41466"},
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"\xe5\x9b\xbe", "63db5605ac2d3a21f0abd506c9531209"}, // UTF-8 bytes of a Chinese character
    };
    for (const Case& c : cases) EXPECT_EQ(NativeCachedFile::GetPicassoKey(c.url), c.key) << c.url;
    // The root follows the runtime's temporary path, which keeps the files inside this test's own
    // folder.
    EXPECT_EQ(NativeCachedFile::PICASSO_ROOT(), (folder / "cache").string() + "/cache/picasso-cache/");
}

TEST_F(NativeCachedFileTest, ReadsThePictureNamedByTheKeyAndHashesEachAddressOnce) {
    const std::string url = "http://cdn.example/icons/a.png";
    Texture2D picture(3, 2);
    picture.SetPixel(0, 0, Color(1, 0, 0, 1));
    // The file name is the digest of the address plus ".1"; without that suffix the picture would
    // not be found.
    Store("ba9c668e9169ece883bfa41a5cc41466.1", picture.EncodeToPNG());

    auto first = NativeCachedFile::GetPicassoTexture(url);
    auto second = NativeCachedFile::GetPicassoTexture(url);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second); // each call hands out a new texture
    EXPECT_EQ(first->width(), 3);
    EXPECT_EQ(first->height(), 2);
    EXPECT_EQ(first->GetPixel32(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(first->name, std::to_string(first->GetInstanceID()));
    // Two reads but one digest: the second read takes the remembered key, though it decodes a new
    // texture.
    EXPECT_EQ(NativeCachedFile::KeysComputed(), 1u);
    EXPECT_EQ(NativeCachedFile::CachedKeyCount(), 1u);
}

TEST_F(NativeCachedFileTest, MissingOrUnreadableFilesGiveNoneOrTheBlankTexture) {
    EXPECT_FALSE(NativeCachedFile::GetPicassoTexture(""));
    // An empty address is turned away before any digest is computed.
    EXPECT_EQ(NativeCachedFile::KeysComputed(), 0u);

    EXPECT_FALSE(NativeCachedFile::GetPicassoTexture("http://cdn.example/none.png"));
    EXPECT_TRUE(log.HasLine(LogType::Log, "File not in picasso cache: http://cdn.example/none.png"));
    EXPECT_FALSE(NativeCachedFile::GetPicassoTexture("http://cdn.example/none.png"));
    // The key is remembered even when its file is missing, so asking again does not hash again.
    EXPECT_EQ(NativeCachedFile::KeysComputed(), 1u);

    Store(NativeCachedFile::GetPicassoKey("http://cdn.example/bad.png") + ".1", "not a picture");
    // A file that exists but cannot be decoded gives a 2 x 2 texture instead of null, so a null
    // check alone does not reveal it.
    auto blank = NativeCachedFile::GetPicassoTexture("http://cdn.example/bad.png");
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->width(), 2);
    EXPECT_EQ(blank->height(), 2);
}

} // namespace

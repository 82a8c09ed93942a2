// The catalogue's hot-fix and extra-resource objects read by field name.
#include <gtest/gtest.h>

#include "packages/download/ExtendResInfo.h"
#include "packages/download/HotfixInfo.h"
#include "packages/layout/JsonConfigReader.h"

namespace {

TEST(DownloadRecordsTest, TheCataloguesObjectsReadByFieldName) {
    // The object carries a key, "extra", that the checks below do not look for: reading must
    // succeed in spite of it.
    auto hotfix = JsonConfigReader::ReadFromString<HotfixInfo>(
        R"json({"url": "http://h/fix.zip", "luaCmd": "Fix.Run()", "md5": "0123456789abcdef0123456789abcdef", "extra": 1})json");
    ASSERT_TRUE(hotfix);
    EXPECT_EQ(hotfix->url, "http://h/fix.zip");
    EXPECT_EQ(hotfix->luaCmd, "Fix.Run()");
    EXPECT_EQ(hotfix->md5, "0123456789abcdef0123456789abcdef");

    // 8589934592 is 2 to the power of 33 and would become 0 if cut to 32 bits, so a narrowing on
    // the way from the text to the field shows. The update type arrives as the plain number 1.
    auto res = JsonConfigReader::ReadFromString<ExtendResInfo>(
        R"({"url": "http://h/res/", "localPath": "extra/pics/a.png", "version": 8589934592, "updateType": 1})");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->url, "http://h/res/");
    EXPECT_EQ(res->localPath, "extra/pics/a.png");
    EXPECT_EQ(res->version, 8589934592); // 64-bit
    EXPECT_EQ(res->md5, "");             // missing: the constructor's value
    EXPECT_EQ(res->updateType, ExtendResInfo::UpdateType::Delete);
}

} // namespace

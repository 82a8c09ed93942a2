// The store product list: where it is read from, in which order, and what a price lookup answers.
#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/bridge/ZNUtils.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PropertyList.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Found through the source tree (not __FILE__, which a compiler cache may leave relative to the build folder).
const fs::path SHIPPED = test_support::FixturePath("core", "shipped");

// The base is built before the field, so Path() can already be called when path is set.
struct TempDir : test_support::TempFolder {
    TempDir() : test_support::TempFolder("znstore"), path(Path()) {}
    fs::path path;
};

// A one-entry list in the layout the lookup reads. The price text varies so that a test can tell
// which file answered; the number stays 1.5 and does not follow the text.
PlistValue Products(const std::string& price) {
    PlistDictionary entry;
    entry.Set("productID", PlistValue::String("coins_100"));
    entry.Set("productPrice", PlistValue::String(price));
    entry.Set("productPriceNumber", PlistValue::Real(1.5));
    return PlistValue::Array({PlistValue::Dictionary(entry)});
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        // A fatal failure in SetUp skips the test body, so a missing fixture is reported here and
        // not as a wrong price.
        ASSERT_TRUE(fs::exists(SHIPPED / "store" / "productInfo.plist"));
    }
    // One run on the temp persistent folder, with the given shipped data folder.
    void StartRun(const fs::path& shipped = SHIPPED) {
        RuntimeOptions options;
        options.app.persistentDataPath = persistent.path;
        options.app.streamingAssetsPath = shipped;
        // The old Runtime must be gone before the next is built; assigning the new one directly
        // would have both alive for a moment. Starting a run also drops the cached list.
        rt.reset();
        rt = std::make_unique<Runtime>(options);
        JavaHost::Install(std::make_shared<ScriptableJavaHost>());
    }
    fs::path DataRaw() const { return persistent.path / "Data" / "Raw" / "store" / "productInfo.plist"; }
    fs::path Store() const { return persistent.path / "store" / "productInfo.plist"; }
    void Write(const fs::path& file, const std::string& price, PlistFormat format) {
        // A failure here leaves only this helper; the calling test is marked failed but carries
        // on.
        ASSERT_TRUE(PropertyList::WriteFile(file, Products(price), format));
    }

    // Declared before rt, so the Runtime is destroyed first, while its data folder object still
    // exists.
    TempDir persistent;
    std::unique_ptr<Runtime> rt;
};

TEST_F(StoreTest, ThePersistentCopiesComeBeforeTheShippedListAndBinaryReadsLikeXml) {
    struct Case {
        const char* name;
        bool dataRaw, store;
        PlistFormat format;
        const char* price;
    };
    for (Case c : {Case{"both persistent, binary", true, true, PlistFormat::Binary, "$1.00"},
                   Case{"both persistent, xml", true, true, PlistFormat::Xml, "$1.00"},
                   Case{"store folder only", false, true, PlistFormat::Binary, "$2.00"},
                   Case{"shipped only", false, false, PlistFormat::Xml, "\xE2\x82\xAC" "3,00"}}) {
        SCOPED_TRACE(c.name);
        // With an error code the removal does not throw. Clearing both folders keeps one case's
        // files from answering for the next.
        std::error_code ec;
        fs::remove_all(persistent.path / "Data", ec);
        fs::remove_all(persistent.path / "store", ec);
        // Each place has its own price, so the answer names its source: $1.00 is Data/Raw, which
        // wins over $2.00 in the store folder.
        if (c.dataRaw) Write(DataRaw(), "$1.00", c.format);
        if (c.store) Write(Store(), "$2.00", c.format);
        StartRun();
        EXPECT_EQ(ZNUtils::GetProductPriceByIapId("coins_100"), c.price);
        ASSERT_NE(ZNUtils::GetProductInfoList(), nullptr);
    }
}

TEST_F(StoreTest, TheShippedListKeepsItsEntriesAndValueTypes) {
    StartRun();
    const PlistArray* list = ZNUtils::GetProductInfoList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    // Entries keep the order of the file, so unlock_all is the second.
    EXPECT_EQ((*list)[1].Find("productID")->AsString(), "unlock_all");
    EXPECT_DOUBLE_EQ((*list)[1].Find("productPriceNumber")->AsReal(), 9.99);
    // The literal is split because a hex escape takes in all hex digits after it, and the 9 would
    // join \xAC.
    EXPECT_EQ(ZNUtils::GetProductPriceByIapId("unlock_all"), "\xE2\x82\xAC" "9,99");
    EXPECT_EQ(ZNUtils::GetProductPriceByIapId("missing"), "Unknown");
}

TEST_F(StoreTest, TheListIsReadOncePerRun) {
    Write(Store(), "$2.00", PlistFormat::Xml);
    StartRun();
    EXPECT_EQ(ZNUtils::GetProductPriceByIapId("coins_100"), "$2.00");
    // The file changes after the first lookup, but the cached list answers until a new run starts.
    Write(Store(), "$5.00", PlistFormat::Xml);
    EXPECT_EQ(ZNUtils::GetProductPriceByIapId("coins_100"), "$2.00");
    StartRun();
    EXPECT_EQ(ZNUtils::GetProductPriceByIapId("coins_100"), "$5.00");
}

TEST_F(StoreTest, AnUnreadableListLeavesNoCacheAndIsTriedAgain) {
    // Neither persistent copy exists and the shipped folder is missing, so no source is left.
    StartRun(persistent.path / "no-shipped-folder");
    EXPECT_EQ(ZNUtils::GetProductInfoList(), nullptr);
    EXPECT_EQ(ZNUtils::GetProductPriceByIapId("coins_100"), "Unknown");

    // Three ways to fail: plain text, a binary header with almost nothing behind it, and valid XML
    // whose root is a dictionary instead of an array.
    for (std::string bad : {std::string("not a property list"), std::string("bplist00\x01\x02", 10),
                            std::string("<plist><dict><key>a</key><string>b</string></dict></plist>")}) {
        ASSERT_TRUE(AtomicFile::Write(Store(), bad));
        EXPECT_EQ(ZNUtils::GetProductInfoList(), nullptr);
        EXPECT_EQ(ZNUtils::GetProductPriceByIapId("coins_100"), "Unknown");
    }
    // Still the same run: a failed read is not remembered, so the repaired file is found without a
    // restart.
    Write(Store(), "$2.00", PlistFormat::Binary);
    EXPECT_EQ(ZNUtils::GetProductPriceByIapId("coins_100"), "$2.00");
}

} // namespace

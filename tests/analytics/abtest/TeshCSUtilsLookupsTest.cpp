// Store-price lookups (also under a locale with a decimal comma) and positions from a game package's text file.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>

#include "analytics/AnalyticsBindings.h"
#include "analytics/abtest/TeshCSUtils.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/runtime/Runtime.h"
#include "engine/setup/EngineClasses.h"
#include "packages/loading/ResourcesManager.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using engine::PlistArray;
using engine::PlistDictionary;
using engine::PlistValue;

// Checks the lookups of prices, currency codes and positions, first straight from C++ and then
// through the Lua bindings. Record and Text build the store's product list by hand, and positions
// come from text assets registered under the game folder's path. ScopedLocale lets the price case
// run where the decimal sign is a comma.
PlistValue Record(std::initializer_list<std::pair<const char*, PlistValue>> entries) {
    PlistDictionary d;
    for (const auto& [key, value] : entries) d.Set(key, value);
    return PlistValue::Dictionary(std::move(d));
}
PlistValue Text(const char* s) { return PlistValue::String(s); }

// Sets the process locale for the test's length.
class ScopedLocale {
public:
    // Calling setlocale with null only asks for the current name. It is copied into a string
    // because the next setlocale call may overwrite the buffer it points to.
    explicit ScopedLocale(const char* name) : m_old(std::setlocale(LC_ALL, nullptr)) {
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
        // std::locale throws for a name the system does not know, so it is built only after
        // setlocale accepted the name. Both are set because C functions such as strtod follow the
        // one and new C++ streams the other.
        if (m_ok) std::locale::global(std::locale(name));
    }
    ~ScopedLocale() {
        std::setlocale(LC_ALL, m_old.c_str());
        // No earlier C++ locale was kept, so the global one returns to the classic locale, which a
        // program starts with.
        std::locale::global(std::locale::classic());
    }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

class TeshCSUtilsLookupsTest : public ::testing::Test {
protected:
    // Registered assets are not owned by the fixture; without the reset, the positions of one case
    // would still be found in the next.
    void TearDown() override { engine::Resources::Reset(); }
    engine::Runtime rt;
};

TEST_F(TeshCSUtilsLookupsTest, PricesAreReadFromTheFirstReadableMatchingRecord) {
    const PlistArray products = {
        Record({{"productPrice", Text("$9.99")}}), // no productID: passed over
        Record({{"productID", Text("gem")}, {"productPrice", Text("$1.99")}, {"productCurrencyCode", Text("EUR")}}),
        Record({{"productID", Text("coin")}, {"productPriceNumber", PlistValue::Real(0.99)}}),
        Record({{"productID", Text("half")}, {"productPriceNumber", PlistValue::Real(0.125)}}),
        Record({{"productID", Text("half2")}, {"productPriceNumber", PlistValue::Real(0.375)}}),
        Record({{"productID", Text("free")}, {"productPrice", Text("Free")}}), // no digit: the next record counts
        Record({{"productID", Text("free")}, {"productPrice", Text("¥ 12")}}),
        Record({{"productID", Text("whole")}, {"productPriceNumber", PlistValue::Integer(3)}}),
    };
    struct Case {
        const char* id;
        bool cents;
        const char* price;
    };
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 cents are true ties and go to the even
    // neighbour, 12 and 38. A price without decimals, "¥ 12", gives "12.00" or "1200". An unknown
    // id gives a bare "0" in both modes, not "0.00".
    const Case cases[] = {
        {"gem", true, "199"},   {"gem", false, "1.99"},  {"coin", true, "99"},    {"coin", false, "0.99"},
        {"half", true, "12"},   {"half2", true, "38"},   {"free", true, "1200"},  {"free", false, "12.00"},
        {"whole", false, "3.00"}, {"nothing", true, "0"}, {"nothing", false, "0"},
    };
    // Under this locale strtod would stop at the point of "1.99" and printf would write "1,99";
    // the expected texts keep the point. If the locale is missing, nothing is changed and the
    // cases still run.
    ScopedLocale comma("de_DE.UTF-8");
    if (!comma.ok()) GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed: the decimal-comma pass runs in C";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.cents ? " in cents" : ""));
        EXPECT_EQ(TeshCSUtils::GetProductNumericPriceByIapId(products, c.id, c.cents), c.price);
    }
    EXPECT_EQ(TeshCSUtils::GetProductCurrencyCodeByIapId(products, "gem"), "EUR");
    // USD is the answer both for a record without a currency code and for an id that no record
    // has.
    EXPECT_EQ(TeshCSUtils::GetProductCurrencyCodeByIapId(products, "coin"), "USD");
    EXPECT_EQ(TeshCSUtils::GetProductCurrencyCodeByIapId(products, "nothing"), "USD");
    EXPECT_EQ(TeshCSUtils::GetProductNumericPriceByIapId("gem", true), "0") << "no store list in this run";
}

TEST_F(TeshCSUtilsLookupsTest, AMatchingRecordWhosePriceCannotBeReadFails) {
    const PlistArray products = {
        Record({{"productID", Text("bare")}}),
        Record({{"productID", Text("words")}, {"productPrice", Text("$1.99 only")}}),
        Record({{"productID", Text("comma")}, {"productPrice", Text("1,99 €")}}),
        Record({{"productID", Text("bad")}, {"productPriceNumber", Text("cheap")}}),
    };
    // An id without a record gives "0", but a matching record with an unreadable price throws. The
    // four fail in different ways: no price at all, words after the number, a comma as decimal
    // sign, and text where a number belongs. "words" has a digit, so it is not passed over as
    // "Free" is in the case above.
    for (const char* id : {"bare", "words", "comma", "bad"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(TeshCSUtils::GetProductNumericPriceByIapId(products, id, true), std::runtime_error);
    }
}

TEST_F(TeshCSUtilsLookupsTest, PositionsComeFromTheGameFolder) {
    // The folder name becomes part of the asset path and the extension is dropped:
    // "Config/Positions.txt" is looked up as "Assets/Game/Demo/Config/Positions".
    ResourcesManager::SetGameFolderName("Demo");
    engine::Resources::Register("Assets/Game/Demo/Config/Positions",
                                std::make_shared<engine::TextAsset>("Positions", "1,2,0!3.5,-1,0!"));
    engine::Resources::Register("Assets/Game/Demo/Config/Broken",
                                std::make_shared<engine::TextAsset>("Broken", "1,2,0!3.5,-1!"));
    const auto positions = TeshCSUtils::GetPositionListByPath("Config/Positions.txt");
    // Each position ends with "!", and the closing one adds no empty third entry.
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0], engine::Vector3(1, 2, 0));
    EXPECT_EQ(positions[1], engine::Vector3(3.5f, -1, 0));
    EXPECT_EQ(TeshCSUtils::GetPositionWithTextFile("Config/Positions.txt", 1), engine::Vector3(3.5f, -1, 0));
    // The index counts from zero, so with two positions 2 is the first one out of range; a
    // negative index throws the same type.
    EXPECT_THROW(TeshCSUtils::GetPositionWithTextFile("Config/Positions.txt", 2), std::out_of_range);
    EXPECT_THROW(TeshCSUtils::GetPositionWithTextFile("Config/Positions.txt", -1), std::out_of_range);
    // The second entry, "3.5,-1", has only two numbers. That fails the whole list, although the
    // first entry is complete; a missing file throws the same type.
    EXPECT_THROW(TeshCSUtils::GetPositionListByPath("Config/Broken.txt"), std::runtime_error);
    EXPECT_THROW(TeshCSUtils::GetPositionListByPath("Config/Missing.txt"), std::runtime_error);
}

TEST_F(TeshCSUtilsLookupsTest, ScriptsReadTheEndDigitPricesAndPositions) {
    ResourcesManager::SetGameFolderName("Demo");
    engine::Resources::Register("Assets/Game/Demo/Positions", std::make_shared<engine::TextAsset>("Positions", "1,2,0!"));
    scripttest::ScriptClassTest lua([](engine::lua::ClassList& classes) {
        engine::AddEngineClasses(classes);
        AddAnalyticsClasses(classes);
    });
    // The script passes plain Lua tables as product lists, and the same function names also work
    // without a list, so the bindings must tell the forms apart by their arguments. Writing BType
    // to sABType and reading AType from GetCurrentABType shows that a script's write reaches the
    // C++ state and that B is reported as A here too.
    lua.Exec(R"(
        local T = TeshCSUtils
        T.SetInstallABConfVersion()
        assert(T.GetABConfVersionEndNumString() == "0")
        assert(T.sABType == T.ABConfVersionType.AType)
        T.sABType = T.ABConfVersionType.BType
        assert(T.GetCurrentABType() == T.ABConfVersionType.AType)
        local list = { { productID = "gem", productPrice = "$1.99", productCurrencyCode = "EUR" },
                       { productID = "coin", productPriceNumber = 0.99 } }
        assert(T.GetProductNumericPriceByIapId(list, "gem", true) == "199")
        assert(T.GetProductNumericPriceByIapId(list, "coin", false) == "0.99")
        assert(T.GetProductNumericPriceByIapId("gem", true) == "0")
        assert(T.GetProductCurrencyCodeByIapId(list, "gem") == "EUR")
        assert(T.GetProductCurrencyCodeByIapId("gem") == "USD")
        local p = T.GetPositionWithTextFile("Positions.txt", 0)
        assert(p.x == 1 and p.y == 2 and p.z == 0)
        assert(T.GetPositionListByPath("Positions.txt").Count == 1)
        assert(T() ~= nil)
    )");
    // A C++ exception must arrive as a Lua error with its message kept, so a script's author can
    // see which lookup failed.
    const std::string error = lua.ExecFails(R"(TeshCSUtils.GetProductNumericPriceByIapId({ { productID = "x" } }, "x", true))");
    EXPECT_NE(error.find("has no price"), std::string::npos) << error;
    // The file holds a single position, so index 5 is past its end and the script must fail.
    lua.ExecFails(R"(TeshCSUtils.GetPositionWithTextFile("Positions.txt", 5))");
}

} // namespace

/*
 * Pins the exact texts and numbers the promotion code puts on the wire: text hashes, time zones,
 * JSON bodies, signatures and server addresses. Each test gives fixed input to one function or
 * model and compares the result with a literal, so even a changed field order or escape fails. The
 * tests can run in any order; only the address test touches shared settings, which it restores
 * before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/G.h"
#include "engine/serial/FieldSerializer.h"
#include "shell/promotion/C.h"
#include "shell/promotion/EntryModels.h"
#include "shell/promotion/InterstitialModels.h"
#include "shell/promotion/Report.h"
#include "shell/promotion/ReportModels.h"
#include "shell/promotion/Requests.h"
#include "shell/promotion/TextHash.h"

using namespace MoreGame;

namespace {

// The text comes in as UTF-8 but is hashed by its UTF-16 units. Sums and products wrap at 32 bits
// and the result is signed, which is why the clip address gives a negative number.
TEST(PromoteWireTest, TextHashOverUtf16UnitsInPairs) {
    struct Case {
        std::string text;
        std::int32_t hash;
    };
    const std::vector<Case> cases = {
        {"ab", 1093630535},
        {"abc", 1099313834},              // odd length: the last unit feeds the first lane only
        {"", 371857150},                  // 5381 + 5381 * 0x5D588B65, wrapped
        {"中a", 690363868},               // one unit for a character of the basic plane
        {"a😀", 923825468},               // a surrogate pair is two units
        {"http://127.0.0.1/v/clip.mp4", -16226276},
    };
    for (const Case& c : cases) EXPECT_EQ(TextHash(c.text), c.hash) << c.text;
}

// The offset is in seconds. The sign is written once and the hours and minutes are taken from the
// absolute value: -12600 gives "-03:30", and zero counts as positive.
TEST(PromoteWireTest, ZoneTextCarriesTheRealSignAndMinutes) {
    struct Case {
        long offset;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{8 * 3600, "+08:00"},
                                           {5 * 3600 + 1800, "+05:30"},
                                           {-5 * 3600, "-05:00"},
                                           {-(3 * 3600 + 1800), "-03:30"},
                                           {0, "+00:00"},
                                           {14 * 3600, "+14:00"}})
        EXPECT_EQ(Report::ZoneText(c.offset), c.text) << c.offset;
}

// Fields that were never set are still written, as "" or [], and the fields keep the order of the
// expected text.
TEST(PromoteWireTest, BodiesAreCompactWithEmptyTextsAndArrays) {
    MoreGameEntryDataRequestModel entry{"GOOGLE_PLAY", "com.tavro.demo", "CN"};
    EXPECT_EQ(engine::serial::ToText(entry), R"({"channel":"GOOGLE_PLAY","appId":"com.tavro.demo","language":"CN"})");
    InterstitialRequestModel interstitial;
    interstitial.deviceType = C::DEVICE_TYPE;
    EXPECT_EQ(engine::serial::ToText(interstitial),
              R"({"appId":"","channel":"","deviceType":"IOS","landOrPort":"","language":"","udid":"","launchTime":"","installList":[]})");
}

TEST(PromoteWireTest, ReportTextNeverHoldsTheQueueSeparator) {
    ReportRequestModel report;
    report.videoName = "A+++B+";
    report.localTimeZone = "+08:00";
    std::string text = Report::ToText(report);
    EXPECT_EQ(text.find('+'), std::string::npos) << text;
    EXPECT_NE(text.find(R"("videoName":"A\u002b\u002b\u002bB\u002b")"), std::string::npos) << text;
    ReportRequestModel back;
    ASSERT_TRUE(engine::serial::FromText(text, back));
    EXPECT_EQ(back.videoName, "A+++B+");
    EXPECT_EQ(back.localTimeZone, "+08:00");
}

// The Chinese character counts as a single question mark, not as one for each of its three UTF-8
// bytes, so both bodies give the same signature.
TEST(PromoteWireTest, SignatureHashesNonAsciiAsQuestionMarks) {
    EXPECT_EQ(Requests::GetSignValue("com.tavro.demo", R"({"v":"中a"})"), "03b71246b12534486132b56dd6dd9dea");
    EXPECT_EQ(Requests::GetSignValue("com.tavro.demo", R"({"v":"?a"})"), "03b71246b12534486132b56dd6dd9dea");
}

TEST(PromoteWireTest, AddressesFollowTheServerSettings) {
    // Copies are taken because ConfigureServers overwrites settings that every other test in the
    // program shares. The last check shows that the addresses also follow the call that puts them
    // back.
    const std::string promote = G::PROMOTE_SERVER, moreGame = G::MOREGAME_SERVER, tracking = G::TRACKING_SERVER;
    G::ConfigureServers("http://p.local", "http://m.local", "http://t.local");
    EXPECT_EQ(C::AD_ICON_ENTRY_URL, "http://p.local/promote_app/more/icon_info/v1");
    EXPECT_EQ(C::AD_URL_INTERSITIAL, "http://p.local/promote_app/cross/ad_info/v1");
    EXPECT_EQ(C::REPORT_BASE_URL, "http://t.local/v2");
    EXPECT_EQ(C::REPORT_URL_AD, "http://t.local/v2/promo");
    G::ConfigureServers(promote, moreGame, tracking);
    EXPECT_EQ(C::REPORT_URL_AD, tracking + "/v2/promo");
}

} // namespace

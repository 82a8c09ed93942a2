// The A/B group over runs of the app: drawn once by device id for a fresh install, kept across runs, A for an
// old user, B reported as A; the debug switch.
#include <string>
#include <vector>

#include "tests/analytics/abtest/ABRun.h"

namespace {

using abtest_test::ABRun;
using Type = TeshCSUtils::ABConfVersionType;
using engine::LogType;

const std::string GROUP_LINE = "<color=yellow>当前项目的AB测试版本为：</color><color=#69d7f7>";

class TeshCSUtilsGroupTest : public ABRun {};

TEST_F(TeshCSUtilsGroupTest, AGroupIsDrawnOnceKeptAcrossRunsAndOldUsersGoToA) {
    // A fresh install of 1.0.0: tracker two marks the version before anyone asks for the group.
    NewRun("1.0.0", "3c2f7e00000f");
    TeshCSUtils::SetInstallABConfVersion();
    EXPECT_EQ(TeshCSUtils::GetInstallABConfVersion(), 1);
    EXPECT_FALSE(TeshCSUtils::IsOldUser());
    EXPECT_EQ(TeshCSUtils::GetCurrentABType(), Type::AType) << "B is reported as A";
    EXPECT_EQ(TeshCSUtils::sABType(), Type::AType) << "and replaced in the run's group";
    EXPECT_EQ(TeshCSUtils::GetABConfVersionEndNumString(), "0");
    EXPECT_EQ(StoredGroup(), 1) << "the drawn B is what is saved";
    EXPECT_TRUE(log.HasLine(LogType::Log, GROUP_LINE + "BType</color>"));
    EXPECT_EQ(DeviceIdAsked(), 1u);

    // The next run of the same version reads the stored group and draws nothing.
    NewRun("1.0.0", "3c2f7e000000");
    TeshCSUtils::InitABConfVersion();
    EXPECT_EQ(TeshCSUtils::sABType(), Type::BType);
    EXPECT_EQ(TeshCSUtils::GetABConfVersionEndNumString(), "0");
    EXPECT_EQ(DeviceIdAsked(), 0u);

    // An update to 1.1.0: its version was never installed fresh, so the user is old, saved as A, digit "2".
    NewRun("1.1.0", "3c2f7e00000f");
    EXPECT_TRUE(TeshCSUtils::IsOldUser());
    EXPECT_EQ(TeshCSUtils::sOldUser(), TeshCSUtils::OLD_USER);
    EXPECT_EQ(TeshCSUtils::GetABConfVersionEndNumString(), "2");
    EXPECT_EQ(TeshCSUtils::GetCurrentABType(), Type::AType);
    EXPECT_EQ(StoredGroup(), 0);
    EXPECT_TRUE(log.HasLine(LogType::Log, "<color=red>当前用户为老用户，将直接分配到A组</color>"));
    EXPECT_EQ(DeviceIdAsked(), 0u);
}

TEST_F(TeshCSUtilsGroupTest, TheDeviceDrawReadsTheLastSixHexDigitsModuloTen) {
    struct Case {
        const char* id;
        Type drawn;
        bool warned;
    };
    const Case cases[] = {
        {"abcdef00000a", Type::AType, false}, // 10 % 10 = 0
        {"abcdef00000f", Type::BType, false}, // 15 % 10 = 5
        {"XYZ00000F", Type::BType, false},    // upper case, a non-hex prefix before the six
        {"ffffff", Type::BType, false},       // 16777215 % 10 = 5
        {"000009", Type::BType, false},
        {"000004", Type::AType, false},
        {"abc", Type::AType, true},           // shorter than six
        {"", Type::AType, true},
        {"12345g", Type::AType, true},        // not hexadecimal at its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        NewRun("2.0.0", c.id);
        TeshCSUtils::SetInstallABConfVersion();
        const std::size_t warningsBefore = log.Warnings().size();
        TeshCSUtils::InitABConfVersion();
        EXPECT_EQ(TeshCSUtils::sABType(), c.drawn);
        EXPECT_EQ(StoredGroup(), static_cast<int>(c.drawn)) << "saved as usual";
        EXPECT_EQ(log.Warnings().size() > warningsBefore, c.warned);
        engine::PlayerPrefs::DeleteKey(TeshCSUtils::AB_CONF_VERSION_KEY);
        engine::PlayerPrefs::Save();
    }
}

TEST_F(TeshCSUtilsGroupTest, TheDebugSwitchSavesTheGroupAndShowsTheBoxOnlyInDebugBuilds) {
    const std::string WARNING =
        "<color=yellow>当前项目的AB测试版本被强制修改了，请注意是否为测试操作：</color>\n<color=#69d7f7>BType</color>";
    const std::string BOX = "当前项目的AB测试被强制修改为了：\nBType\n重启生效";
    for (bool debug : {false, true}) { // release first: the log is kept across both
        SCOPED_TRACE(debug ? "debug build" : "release build");
        NewRun("3.0.0", "00000a", debug);
        TeshCSUtils::SetInstallABConfVersion();
        engine::PlayerPrefs::DeleteKey(TeshCSUtils::AB_CONF_VERSION_KEY);
        engine::PlayerPrefs::DeleteKey(TeshCSUtils::TEST_OLD_USER_KEY);
        TeshCSUtils::ChangeDeviceABConfVersion(static_cast<int>(Type::BType));
        TeshCSUtils::SetIsTestOldUser(true);
        bool boxShown = false;
        for (const engine::JavaCall& c : host->CallsTo("android_callaction_void_callback"))
            boxShown |= c.text == BOX;
        EXPECT_EQ(boxShown, debug);
        EXPECT_EQ(log.HasLine(LogType::Warning, WARNING), debug);
        EXPECT_EQ(StoredGroup(), debug ? 1 : -1);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(TeshCSUtils::TEST_OLD_USER_KEY, -1), debug ? 1 : -1);
        EXPECT_EQ(TeshCSUtils::sABType(), debug ? Type::BType : Type::NoneType);
    }
}

TEST_F(TeshCSUtilsGroupTest, AStoredNoneGroupIsReportedAsAnError) {
    NewRun("4.0.0", "00000a");
    TeshCSUtils::SetInstallABConfVersion();
    engine::PlayerPrefs::SetInt(TeshCSUtils::AB_CONF_VERSION_KEY, static_cast<int>(Type::NoneType));
    EXPECT_EQ(TeshCSUtils::GetCurrentABType(), Type::NoneType);
    EXPECT_TRUE(log.HasLine(LogType::Error, "AB测试数据初始化失败，请检查 TeshCSUtils.InitABConfVersion，查找原因"));
}

} // namespace

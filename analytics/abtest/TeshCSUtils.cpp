/*
 * Decides which A/B group the user belongs to, remembers it for the run and stores it in the
 * preferences. GetCurrentABType leads into InitABConfVersion, which gives old users A, otherwise
 * reuses the stored group, and failing that derives one from the device id. Whether a user is old
 * depends on an install marker kept under the app version, so SetInstallABConfVersion has to run
 * before the first question about it; the answer is then fixed for the run.
 */
#include "analytics/abtest/TeshCSUtils.h"

#include <cctype>
#include <cstdint>

#include "core/bridge/ZNUtils.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

struct ABState {
    TeshCSUtils::ABConfVersionType type = TeshCSUtils::ABConfVersionType::NoneType;
    int oldUser = TeshCSUtils::OLD_USER_UNKNOWN;
};

void LogGroup(TeshCSUtils::ABConfVersionType type) {
    engine::Log::Info("<color=yellow>当前项目的AB测试版本为：</color><color=#69d7f7>" + TeshCSUtils::NameOf(type) +
                      "</color>");
}

void SaveGroup(TeshCSUtils::ABConfVersionType type) {
    engine::PlayerPrefs::SetInt(TeshCSUtils::AB_CONF_VERSION_KEY, static_cast<int>(type));
    engine::PlayerPrefs::Save();
}

// The last six characters of the id as a hexadecimal number; false when there are fewer or they are not all
// hexadecimal digits.
bool LastSixHex(const std::string& id, std::uint32_t& value) {
    if (id.size() < 6) return false;
    // Six digits give at most 0xFFFFFF, 16777215, so value cannot overflow. After a false result
    // it may hold a partial number and must not be used.
    value = 0;
    for (std::size_t i = id.size() - 6; i < id.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(id[i]);
        if (!std::isxdigit(c)) return false;
        value = value * 16 + static_cast<std::uint32_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return true;
}

} // namespace

TeshCSUtils::ABConfVersionType& TeshCSUtils::sABType() { return engine::RunState<ABState>().type; }
int& TeshCSUtils::sOldUser() { return engine::RunState<ABState>().oldUser; }

std::string TeshCSUtils::NameOf(ABConfVersionType type) {
    switch (type) {
    case ABConfVersionType::AType: return "AType";
    case ABConfVersionType::BType: return "BType";
    case ABConfVersionType::OldUserType: return "OldUserType";
    case ABConfVersionType::NoneType: return "NoneType";
    }
    // Casts from stored or script integers can give a value outside the enumeration; 7 comes back
    // as the text 7.
    return std::to_string(static_cast<int>(type));
}

bool TeshCSUtils::IsOldUser() {
    int& known = sOldUser();
    // A missing marker reads as 0 and means old user. The answer is cached, so a marker written
    // later counts from the next run.
    if (known == OLD_USER_UNKNOWN)
        known = engine::PlayerPrefs::GetInt(engine::Application::version(), 0) == 0 ? OLD_USER : NOT_OLD_USER;
    return known == OLD_USER;
}

void TeshCSUtils::InitABConfVersion() {
    ABConfVersionType& type = sABType();
    if (type != ABConfVersionType::NoneType) return;
    if (IsOldUser()) {
        // This replaces any group stored earlier.
        type = ABConfVersionType::AType;
        SaveGroup(type);
        engine::Log::Info("<color=red>当前用户为老用户，将直接分配到A组</color>");
    } else {
        // 0 is AType, so the default for a missing key has to be -1.
        const int stored = engine::PlayerPrefs::GetInt(AB_CONF_VERSION_KEY, -1);
        if (stored == -1) {
            InitABConfVersionByDeviceUID();
            return;
        }
        type = static_cast<ABConfVersionType>(stored);
    }
    LogGroup(type);
}

void TeshCSUtils::InitABConfVersionByDeviceUID() {
    const std::string id = ZNUtils::GetDeviceUID();
    std::uint32_t value = 0;
    ABConfVersionType type = ABConfVersionType::AType;
    // An id ending in 00000a gives 10, remainder 0, so A; one ending in 00000f gives 15, remainder
    // 5, so B.
    if (LastSixHex(id, value))
        type = value % 10 < 5 ? ABConfVersionType::AType : ABConfVersionType::BType;
    else
        engine::Log::Warning("TeshCSUtils: the device id does not end in six hexadecimal digits; group A is assigned");
    sABType() = type;
    LogGroup(type);
    SaveGroup(type);
}

TeshCSUtils::ABConfVersionType TeshCSUtils::GetCurrentABType() {
    InitABConfVersion();
    ABConfVersionType& type = sABType();
    if (type == ABConfVersionType::NoneType)
        engine::Log::Error("AB测试数据初始化失败，请检查 TeshCSUtils.InitABConfVersion，查找原因");
    // Changes the run's value only; the stored preference is left as it is.
    if (type == ABConfVersionType::BType) type = ABConfVersionType::AType;
    return type;
}

std::string TeshCSUtils::GetABConfVersionEndNumString() {
    const ABConfVersionType type = GetCurrentABType();
    // Old users also have AType, value 0, so they must be told apart here: they give 2 where a new
    // user in A gives 0.
    if (IsOldUser()) return "2";
    return std::to_string(static_cast<int>(type));
}

void TeshCSUtils::SetInstallABConfVersion() {
    engine::PlayerPrefs::SetInt(engine::Application::version(), 1);
    engine::PlayerPrefs::Save();
}

int TeshCSUtils::GetInstallABConfVersion() { return engine::PlayerPrefs::GetInt(engine::Application::version(), 0); }

void TeshCSUtils::SetIsTestOldUser(bool isOld) {
    if (!engine::Application::isDebugBuild()) return;
    engine::PlayerPrefs::SetInt(TEST_OLD_USER_KEY, isOld ? 1 : 0);
    engine::PlayerPrefs::Save();
}

void TeshCSUtils::ChangeDeviceABConfVersion(int type) {
    if (!engine::Application::isDebugBuild()) return;
    InitABConfVersion();
    // InitABConfVersion leaves a forced group alone for the rest of the run unless it is NoneType.
    sABType() = static_cast<ABConfVersionType>(type);
    SaveGroup(sABType());
    const std::string name = NameOf(sABType());
    engine::Log::Warning("<color=yellow>当前项目的AB测试版本被强制修改了，请注意是否为测试操作：</color>\n<color=#69d7f7>" +
                         name + "</color>");
    ZNUtils::ShowMessageBox("当前项目的AB测试被强制修改为了：\n" + name + "\n重启生效");
}

void AbTest::InstallInit() {
    if (!IsOpenABTest) return;
}

void AbTest::LoginInit() {
    if (!IsOpenABTest) return;
}

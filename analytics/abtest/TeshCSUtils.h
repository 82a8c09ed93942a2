#pragma once
// The user's A/B group, fixed once per run and kept in the preferences; its digit ends tracker two's conf
// version. Old users (who did not install this app version fresh) are always in A, and B is reported as A.
// Also two small utilities for scripts: positions read from a text file of the game package, and store-price
// lookups for reporting.
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/storage/PlistValue.h"

class TeshCSUtils {
public:
    enum class ABConfVersionType { AType = 0, BType = 1, OldUserType = 2, NoneType = 3 };

    static constexpr const char* AB_CONF_VERSION_KEY = "Wembrix_ABConfVersion";
    static constexpr const char* TEST_OLD_USER_KEY = "IsTestOldUser";
    static constexpr int OLD_USER_UNKNOWN = 3;
    static constexpr int NOT_OLD_USER = 1;
    static constexpr int OLD_USER = 2;

    // The run's group (NoneType until assigned) and old-user answer (OLD_USER_UNKNOWN until asked).
    static ABConfVersionType& sABType();
    static int& sOldUser();

    static bool IsOldUser();
    static void InitABConfVersion();
    static void InitABConfVersionByDeviceUID();
    static ABConfVersionType GetCurrentABType();
    static std::string GetABConfVersionEndNumString();
    static void SetInstallABConfVersion();
    static int GetInstallABConfVersion();
    // Debug builds only.
    static void SetIsTestOldUser(bool isOld);
    static void ChangeDeviceABConfVersion(int type);

    // "x,y,z!x,y,z!..." of the text asset at the path relative to the game folder. Throws std::runtime_error for
    // a missing file or an entry without three numbers, std::out_of_range for posNum outside the list.
    static std::vector<engine::Vector3> GetPositionListByPath(const std::string& path);
    static engine::Vector3 GetPositionWithTextFile(const std::string& path, int posNum);

    // The price of the first readable record of the product: whole cents with the flag, else two decimals;
    // "0" when no record matches. Throws std::runtime_error for a matching record whose price cannot be read.
    static std::string GetProductNumericPriceByIapId(const std::string& iapId, bool inCents);
    static std::string GetProductNumericPriceByIapId(const engine::PlistArray& products, const std::string& iapId,
                                                     bool inCents);
    // The product's currency code; "USD" when none is given.
    static std::string GetProductCurrencyCodeByIapId(const std::string& iapId);
    static std::string GetProductCurrencyCodeByIapId(const engine::PlistArray& products, const std::string& iapId);

    static std::string NameOf(ABConfVersionType type);

    static void Bind(engine::lua::ClassBuilder<TeshCSUtils>& c);
};

// An older install-marker test, kept switched off.
class AbTest {
public:
    static constexpr bool IsOpenABTest = false;
    static void InstallInit();
    static void LoginInit();
};

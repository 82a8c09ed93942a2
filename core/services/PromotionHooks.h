#pragma once
// What the core and the start-up sequence call of the cross-promotion client. The client lives higher up
// (the shell's promotion folder) and installs itself here when the app starts, so the lower layers never
// include it. Until it is installed the calls answer "no" and do nothing.
#include <functional>

struct PromotionHooks {
    // PromoteManager.isMoreGameEnabled through its component singleton (made on first use).
    static inline std::function<bool()> isMoreGameEnabled;
    // PromoteManager.DoInit on the singleton.
    static inline std::function<void()> doInit;
    // PromoteManager.isPromoteLogEnabled.
    static inline std::function<void(bool)> setPromoteLogEnabled;
    // PromoteUIManager.InitCallback.
    static inline std::function<void()> initCallback;

    static bool IsMoreGameEnabled() { return isMoreGameEnabled ? isMoreGameEnabled() : false; }
    static void DoInit() {
        if (doInit) doInit();
    }
    static void SetPromoteLogEnabled(bool on) {
        if (setPromoteLogEnabled) setPromoteLogEnabled(on);
    }
    static void InitCallback() {
        if (initCallback) initCallback();
    }
};

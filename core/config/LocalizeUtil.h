#pragma once
#include <string>

// A small language helper kept with the settings record (nothing in the app calls it).
class LocalizeUtil {
public:
    static inline std::string currentLanguage;
    // On the device, writes the device's (iPhone) or the channel's (Android) language into the settings.
    static void SetLanuage();
    static std::string GetLanguage();
    static bool IsChinese();
};

#pragma once
// One partner game of the partner server's list, and the list's reader: a JSON object whose "info" holds an
// array of objects, of which "Description", "PromoUrl", "Tag" and "FilePath" are read as text (a number as its
// decimal text); other keys are ignored.
#include <memory>
#include <string>
#include <vector>

class PromotionGameData {
public:
    std::string GameName;       // "Description": shown under the icon
    std::string GamePath;       // "PromoUrl": kept, not used
    std::string GamePackageUrl; // "Tag": the package id the host opens
    std::string GameIcon;       // "FilePath": the icon's address

    // "游戏名字 " + name + " 游戏路径 " + package id + " 游戏图标 " + icon.
    std::string ToString() const;

    // The games of an answer, in order. Raises JSONException for a text that is not a JSON object or has no
    // "info" array.
    static std::vector<std::shared_ptr<PromotionGameData>> ParseList(const std::string& answer);
};

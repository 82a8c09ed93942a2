#pragma once
// The view records the promotion screens get: a promoted app (icon, banner, row) and one interstitial.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/lua/BindFwd.h"

namespace MoreGame {

struct DisplayModel {
    std::string desc;
    std::shared_ptr<engine::Texture2D> icon; // when available now
    std::string iconUrl;
    std::shared_ptr<engine::Texture2D> banner;
    std::shared_ptr<engine::Texture2D> interstitial; // never filled
    std::string textureId; // last "/"-separated segment of the picture address
    std::string launchUrl;
    std::string link;
    std::string appName;
    std::string packageName;
    std::string buttonText;
    bool isNew = false; // never filled
    std::string markType;
    std::int32_t roundAngle = 0;
    static void Bind(engine::lua::ClassBuilder<DisplayModel>& c);
};

struct DisplayInterstitialModel {
    std::string videoUrl;
    float duration = 0; // never filled
    float videoSkipDelay = 0;
    std::string gameIconUrl;
    std::string gameName;
    std::string gameDesc;
    bool isShowSkip = false;
    std::string bgUrl;
    std::string appLink;
    std::string packageName;
    std::string pictureId;
    std::string pictureName;
    std::string videoName;
    std::string videoId;
    static void Bind(engine::lua::ClassBuilder<DisplayInterstitialModel>& c);
};

} // namespace MoreGame

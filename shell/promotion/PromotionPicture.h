#pragma once
// A partner picture (a game's icon, a native ad's picture) fetched by a plain GET and shown in a raw image when
// it arrives with code 200; anything else leaves the image as it was. onShown runs after it is shown.
#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RawImage.h"

engine::Routine LoadPromotionPicture(engine::Ref<engine::RawImage> target, std::string address,
                                     std::function<void()> onShown = {});

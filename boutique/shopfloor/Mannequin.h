#pragma once
// The mannequin as its customers see it: a movable decoration with its saved record and the two points where
// customers coming from the left or the right stop.
#include <memory>

#include "boutique/decoration/MovableDecoration.h"
#include "boutique/model/MannequinData.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class Mannequin : public MovableDecoration {
public:
    engine::Ref<engine::Transform> LeftGuestReachPos;
    engine::Ref<engine::Transform> RightGuestReachPos;
    std::shared_ptr<::MannequinData> MannequinData;
};

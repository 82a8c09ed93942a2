#pragma once
// What the game model reads of a placed shop-floor decoration object when it is added or deleted in decorate
// mode: its kind and the record it keeps (a mannequin keeps a MannequinData, any other movable decoration a
// MovableDecorationData).
#include <memory>

#include "boutique/model/GameDataManager.h"

class IMovableDecoration {
public:
    virtual ~IMovableDecoration() = default;
    virtual GameDataManager::EDecorationType DecorationType() const = 0;
    virtual std::shared_ptr<MovableDecorationData> MovableRecord() const = 0;
    virtual std::shared_ptr<MannequinData> MannequinRecord() const = 0;
};

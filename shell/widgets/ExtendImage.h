#pragma once
// A sprite image whose rect is larger than the drawn picture by the extend margin, so that its touch area
// exceeds the picture; at native size the picture keeps its pixel size inside the larger rect.
#include "engine/ui/Image.h"
#include "shell/widgets/ExtendMarginGraphic.h"

class ExtendImage : public ExtendMarginGraphic<engine::Image> {
public:
    // With a sprite: the sprite's size in canvas units plus the margin.
    void SetNativeSize() override;
};

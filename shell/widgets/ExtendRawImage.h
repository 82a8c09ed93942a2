#pragma once
// A raw image whose rect is larger than the drawn picture by the extend margin, so that its touch area
// exceeds the picture; at native size the texture keeps its pixel size inside the larger rect.
#include "engine/ui/RawImage.h"
#include "shell/widgets/ExtendMarginGraphic.h"

class ExtendRawImage : public ExtendMarginGraphic<engine::RawImage> {
public:
    // With a texture: its pixel size plus the margin.
    void SetNativeSize() override;
};

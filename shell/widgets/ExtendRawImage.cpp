/*
 * Sizes the rect to the texture's pixels plus the margin, with no unit conversion; without a
 * texture nothing changes.
 */
#include "shell/widgets/ExtendRawImage.h"

void ExtendRawImage::SetNativeSize() {
    const auto& t = texture();
    if (!t) return;
    ExtendMargin::SetNativeSize(*this, engine::Vector2(static_cast<float>(t->width()), static_cast<float>(t->height())),
                                extend());
}

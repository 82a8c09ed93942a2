#pragma once
// The sizes an object asks layout for, combined over its layout elements: the highest priority that gives a
// value (not negative) decides, and among equal priorities the largest value.
#include <functional>

namespace engine {

class RectTransform;
class ILayoutElement;

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    // Never below the minimum size.
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetLayoutProperty(const RectTransform* rect, const std::function<float(const ILayoutElement&)>& property,
                                   float defaultValue);
};

} // namespace engine

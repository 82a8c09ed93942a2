#pragma once
// A size rule given to a GUILayout control: GUILayout::Width(100), GUILayout::ExpandWidth(false), ...
#include <vector>

namespace engine {

struct GUILayoutOption {
    enum class Type { FixedWidth, FixedHeight, MinWidth, MaxWidth, MinHeight, MaxHeight, StretchWidth, StretchHeight };
    Type type;
    float value; // for the stretch kinds: 1 stretches, 0 does not
};

using GUILayoutOptions = std::vector<GUILayoutOption>;

} // namespace engine

#pragma once
// Named sorting layers shared by renderers and canvases. "Default" (id 0) always exists; layers added later
// draw above the earlier ones. Unknown names and ids fall back to the default layer. The layers belong to the
// running engine: a new Runtime starts with "Default" alone.
#include <string>
#include <vector>

namespace engine {

class SortingLayer {
public:
    // Adds a layer on top of the existing ones and answers its id; an existing name answers its id.
    static int Add(const std::string& name);
    static int NameToID(const std::string& name);
    static std::string IDToName(int id);
    // The draw position of a layer: 0 for the bottom layer.
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(const std::string& name) { return GetLayerValueFromID(NameToID(name)); }
    static bool IsValid(int id);
    static std::vector<std::string> layerNames();
    // Back to the default layer alone (tests).
    static void Reset();
};

} // namespace engine

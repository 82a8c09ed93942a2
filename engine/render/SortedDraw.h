#pragma once
// One batch waiting to be drawn by a camera, with the keys it is drawn in order of: sorting layer value,
// then sorting order, then distance from the camera (farther first), then the order it was collected in.
#include "engine/math/RectInt.h"
#include "engine/render/DrawBatch.h"

namespace engine {

struct SortedDraw {
    int layerValue = 0;
    int order = 0;
    float distance = 0;
    int sequence = 0;
    DrawBatch batch;
    bool hasScissor = false;
    RectInt scissor; // pixels of the target (a masked graphic)

    static bool Before(const SortedDraw& a, const SortedDraw& b) {
        if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.sequence < b.sequence;
    }
};

} // namespace engine

/*
 * Turns the text outlines into point lists in Awake, then hands the list of a requested key to the
 * polygon collider. SetPoints reads only the map that Awake filled, so it finds nothing before
 * Awake has run.
 */
#include "boutique/decoration/Collider2DPoints.h"

#include <optional>
#include <string_view>

#include "core/bridge/BridgeText.h"
#include "core/services/NumberText.h"
#include "engine/runtime/Log.h"

namespace {

// One bad point rejects the whole outline: "0,0#1,0#1,1" gives three points, but "0,0#1" gives
// nullopt because its second piece has one coordinate.
std::optional<std::vector<engine::Vector2>> ParseOutline(std::string_view points) {
    std::vector<engine::Vector2> outline;
    for (const std::string& point : BridgeText::Split(points, "#")) {
        const std::vector<std::string> xy = BridgeText::Split(point, ",");
        engine::Vector2 p;
        if (xy.size() != 2 || !NumberText::ParseFloat(xy[0], p.x) || !NumberText::ParseFloat(xy[1], p.y))
            return std::nullopt;
        outline.push_back(p);
    }
    return outline;
}

} // namespace

void Collider2DPoints::Awake() {
    for (const std::string& entry : PointsKeyValueList) {
        const std::size_t bar = entry.find('|');
        std::optional<std::vector<engine::Vector2>> outline;
        // An entry without '|' leaves outline empty and takes the error path below, so bar is a
        // real position wherever the map is filled.
        if (bar != std::string::npos) outline = ParseOutline(std::string_view(entry).substr(bar + 1));
        if (!outline) {
            engine::Log::Error("Collider2DPoints: the outline entry '" + entry + "' does not read; it is skipped");
            continue;
        }
        // For a key listed twice, the later readable entry replaces the earlier one.
        PointsDic[entry.substr(0, bar)] = std::move(*outline);
    }
}

void Collider2DPoints::SetPoints(const std::string& configKey) {
    const auto found = PointsDic.find(configKey);
    if (found == PointsDic.end()) {
        engine::Log::Error("Collider2DPoints: no outline for " + configKey);
        return;
    }
    engine::PolygonCollider2D* collider = PolygonCollider2D.Get();
    if (!collider) return;
    collider->SetPathCount(1);
    collider->SetPath(0, found->second);
}

#pragma once
// The outlines of one decoration template's items, by config key: each entry of PointsKeyValueList is the key,
// '|', then the points joined by '#', each "x,y" in the decoration's local units ('.' as decimal point).
#include <map>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Collider2DPoints : public engine::Component {
public:
    engine::Ref<engine::PolygonCollider2D> PolygonCollider2D;
    std::vector<std::string> PointsKeyValueList;
    std::map<std::string, std::vector<engine::Vector2>> PointsDic;

    // Fills PointsDic; a malformed entry is skipped with an error.
    void Awake() override;
    // Gives the collider one path, the key's outline; a key without one logs an error and changes nothing.
    void SetPoints(const std::string& configKey);

    template <class V>
    void VisitFields(V& v) {
        v("PolygonCollider2D", PolygonCollider2D);
        v("PointsKeyValueList", PointsKeyValueList);
    }
};

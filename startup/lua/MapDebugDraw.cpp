/*
 * Turns the grid of a "Map" script into coloured squares laid over the object's 2D collider. Awake
 * looks up the collider and the script component; Cells then asks the script for fresh data on
 * each call and scales it to the collider's bounds. If either is gone or the script gives no
 * usable grid, the result is empty.
 */
#include "startup/lua/MapDebugDraw.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "startup/lua/DebugDrawLookup.h"
#include "startup/lua/LuaBehaviour.h"

void MapDebugDraw::Awake() {
    m_MapCollider = gameObject()->GetComponent<engine::Collider2D>();
    m_MapLuaBehaviour = FindLuaBehaviourByScript(gameObject(), "Map");
}

std::vector<MapDebugDraw::Cell> MapDebugDraw::Cells() const {
    std::vector<Cell> out;
    engine::Collider2D* collider = m_MapCollider.Get();
    LuaBehaviour* map = m_MapLuaBehaviour.Get();
    if (!collider || !map || !map->returnScriptEnv.IsValid()) return out;
    const engine::LuaTable& instance = map->returnScriptEnv;
    // RefreshData is optional and runs before GetData, so that the grid read below reflects it.
    if (auto refresh = instance.Get<engine::LuaFunction>("RefreshData")) map->CallInstance(*refresh);
    auto getData = instance.Get<engine::LuaFunction>("GetData");
    if (!getData) return out;
    engine::LuaCallResult r = getData->Call(instance);
    engine::LuaTable grid(r.First());
    const int rows = instance.Get<int>("gridRowCount").value_or(0);
    if (!r.ok || !grid.IsValid() || rows <= 0) return out;
    // The first row sets the column count for all rows; a missing first row gives zero columns and
    // so no cells.
    engine::LuaTable first = grid.Get<engine::LuaTable>(1).value_or(engine::LuaTable());
    const int columns = static_cast<int>(first.Length());
    const engine::Bounds bounds = collider->bounds();
    // Cells are square and sized by height alone. With bounds from (0, 0) to (8, 10) and 5 rows, a
    // cell is 2 high, row 1 starts at y 8 and row 5 at y 0.
    const float cell = bounds.size().y / static_cast<float>(rows);
    const float left = bounds.min().x, top = bounds.max().y - cell;
    for (int pass = 0; pass < 2; ++pass) {
        const engine::Color color = pass == 0 ? engine::Color(1, 0.92f, 0.016f, 1) : engine::Color(1, 0, 0, 1);
        for (int row = 1; row <= rows; ++row) {
            engine::LuaTable line = grid.Get<engine::LuaTable>(row).value_or(engine::LuaTable());
            for (int column = 1; column <= columns; ++column) {
                // A missing or non-integer entry becomes -1, which matches neither pass.
                if (line.Get<int>(column).value_or(-1) != pass) continue;
                out.push_back({engine::Rect(left + cell * (column - 1), top - cell * (row - 1), cell, cell), color});
            }
        }
    }
    return out;
}

void MapDebugDraw::RegisterType() { engine::ComponentRegistry::Register<MapDebugDraw>("MapDebugDraw"); }

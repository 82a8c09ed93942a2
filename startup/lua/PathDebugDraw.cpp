/*
 * Turns the "m_Path" list of a "FindPath" script into line segments. Awake finds the script
 * component, and Segments reads the list afresh on each call, giving nothing when the script or
 * its list is absent.
 */
#include "startup/lua/PathDebugDraw.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "startup/lua/DebugDrawLookup.h"
#include "startup/lua/LuaBehaviour.h"

void PathDebugDraw::Awake() { m_FindPathLuaBehaviour = FindLuaBehaviourByScript(gameObject(), "FindPath"); }

std::vector<std::pair<engine::Vector2, engine::Vector2>> PathDebugDraw::Segments() const {
    std::vector<std::pair<engine::Vector2, engine::Vector2>> out;
    LuaBehaviour* finder = m_FindPathLuaBehaviour.Get();
    if (!finder || !finder->returnScriptEnv.IsValid()) return out;
    engine::LuaTable path = finder->returnScriptEnv.Get<engine::LuaTable>("m_Path").value_or(engine::LuaTable());
    const int n = static_cast<int>(path.Length());
    // Lua lists start at 1, and n points give n - 1 segments; an empty list or a single point
    // gives none. If point 2 of 4 is not a vector, only the segment from 3 to 4 remains.
    for (int k = 1; k < n; ++k) {
        auto a = path.Get<engine::Vector2>(k), b = path.Get<engine::Vector2>(k + 1);
        if (a && b) out.emplace_back(*a, *b);
    }
    return out;
}

void PathDebugDraw::RegisterType() { engine::ComponentRegistry::Register<PathDebugDraw>("PathDebugDraw"); }

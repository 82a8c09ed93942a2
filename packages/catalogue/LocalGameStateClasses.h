#pragma once
// The local game state as scripts see it: LocalGameStateInfo with its maps, GameStateInfo,
// MainAppStateInfo and the GameState table; picture routines answer a wait to yield on.
namespace engine::lua {
class ClassList;
}

void AddLocalGameStateClasses(engine::lua::ClassList& classes);

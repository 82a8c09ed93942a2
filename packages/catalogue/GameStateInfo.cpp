/*
 * Stores the state first, so a callback, given only the name, reads the new one.
 */
#include "packages/catalogue/GameStateInfo.h"

void GameStateInfo::SetGameState(GameState state) {
    gameState = state;
    if (OnGameStateChangeCallback) OnGameStateChangeCallback(gameName);
}

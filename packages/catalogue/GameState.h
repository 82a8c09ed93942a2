/*
 * Gives a sub-game's install state explicit numbers, so reordering the names changes none.
 */
#pragma once

enum class GameState { NotInstall = 0, CanUpdate = 1, Latest = 2 };

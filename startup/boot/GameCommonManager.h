#pragma once
// Lets a sub-game's scripts require the common modules the main-app package provides, and quits a sub-game
// back to the shell's main scene. Quitting keeps the sub-game's interpreter and package: the next start
// rebuilds the interpreter and relaunches the package when it is another one.
#include "core/services/ComponentSingleton.h"
#include "engine/lua/BindFwd.h"

class GameCommonManager : public ComponentSingleton<GameCommonManager> {
public:
    static constexpr const char* MAIN_SCENE = "MainApp_MainScene";
    static constexpr const char* SUB_GAME_ROOT = "_KXLibrarySubGame_";

    // Each runs one require on the sub-game host; failures are not logged.
    void InitGlobalCommon();
    void InitConfigCodeCommon();
    void InitHelperCommon();
    void InitPageCommon();
    // Starts loading the shell's main scene, clears the host's game folder and destroys the sub-game's root.
    void QuitGame();

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<GameCommonManager>& c);
};

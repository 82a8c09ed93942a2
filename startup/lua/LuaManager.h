#pragma once
// The sub-game host: runs the current sub-game's scripts. Built on the front-end's game folder (the
// settings' game name when none is set); `RestartGame` rebuilds the interpreter when the game folder
// changed, `QuitGame` clears the folder so that the next start always rebuilds. Its loader asks the
// sub-game package under `gamePathFolder` first, then the built-in "LuaScripts/", then the bare module path
// (where "Assets/MainApp/..." paths reach the main-app package).
#include <optional>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "startup/lua/LuaBaseManager.h"

class LuaManager : public LuaBaseManager<LuaManager> {
public:
    // Resumes once per frame; ends one frame after the interpreter is (re)built or found current.
    engine::Routine RestartGame();
    void QuitGame();

    static std::optional<std::string> CustomLoader(std::string& path);

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<LuaManager>& c);

protected:
    void Init() override;
    engine::LuaModuleLoader GetCustomLoader() override;
};

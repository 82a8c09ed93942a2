/*
 * Collects the scene and runtime classes, with their enums, into the class list that scripts are
 * given. Classes go in first, then the routine classes, then the enums as pairs of name and
 * number.
 */
#include "engine/scene/SceneClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/routine/LuaRoutine.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/AsyncOperation.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"

namespace engine {
namespace {

// Gives Template the members of Object and adds none of its own.
void BindTemplate(lua::ClassBuilder<Template>& c) { c.Base<Object>(); }

// Builds the enum from the C++ values and SystemLanguageName, so there is no second list to keep
// in step. This relies on Unknown being the last value and on there being no gaps before it; a
// language placed after Unknown would be left out.
std::vector<std::pair<std::string, long long>> SystemLanguages() {
    std::vector<std::pair<std::string, long long>> members;
    for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i)
        members.emplace_back(SystemLanguageName(static_cast<SystemLanguage>(i)), i);
    return members;
}

} // namespace

void AddSceneClasses(lua::ClassList& classes) {
    // Bases are listed ahead of the classes built on them, as with AsyncOperation before
    // SceneLoadOperation. Template is the one class here whose binder is passed in by hand.
    classes.Add<Object>("Object")
        .Add<SceneObject>("SceneObject")
        .Add<Component>("Component")
        .Add<Transform>("Transform")
        .Add<Template>("Template", &BindTemplate)
        .Add<Scene>("Scene")
        .Add<SceneManager>("SceneManager")
        .Add<AsyncOperation>("AsyncOperation")
        .Add<SceneLoadOperation>("SceneLoadOperation")
        .Add<Time>("Time")
        .Add<Screen>("Screen")
        .Add<Application>("Application")
        .Add<Log>("Log");
    AddRoutineClasses(classes);
    // Most numbers are written out by hand, so a change to a matching C++ enum must be repeated
    // here. The gaps in RuntimePlatform are part of its values and must not be closed up.
    // SleepTimeout takes its numbers from Screen's constants instead.
    classes.Enum("Space", {{"World", 0}, {"Self", 1}})
        .Enum("SendMessageOptions", {{"RequireReceiver", 0}, {"DontRequireReceiver", 1}})
        .Enum("LoadSceneMode", {{"Single", 0}, {"Additive", 1}})
        .Enum("ScreenOrientation", {{"Unknown", 0},
                                    {"Portrait", 1},
                                    {"PortraitUpsideDown", 2},
                                    {"LandscapeLeft", 3},
                                    {"LandscapeRight", 4},
                                    {"AutoRotation", 5}})
        .Enum("SleepTimeout", {{"NeverSleep", Screen::NEVER_SLEEP}, {"SystemSetting", Screen::SYSTEM_SETTING}})
        .Enum("RuntimePlatform", {{"OSXEditor", 0},
                                  {"OSXPlayer", 1},
                                  {"WindowsPlayer", 2},
                                  {"WindowsEditor", 7},
                                  {"IPhonePlayer", 8},
                                  {"Android", 11},
                                  {"LinuxPlayer", 13},
                                  {"LinuxEditor", 16}})
        .Enum("SystemLanguage", SystemLanguages());
}

} // namespace engine

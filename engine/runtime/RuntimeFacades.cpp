// The static facades read and change the current runtime; without one they answer defaults.
#include "engine/runtime/Application.h"

#include <iterator>

#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"

namespace engine {
namespace {
const ApplicationConfig& App() {
    static const ApplicationConfig defaults;
    Runtime* rt = Runtime::Current();
    return rt ? rt->app() : defaults;
}
// The reference points into the runtime or at the fixed defaults. It is const, so setters can't go
// through it: they fetch the runtime themselves and do nothing when there is none.
const TimeState& T() {
    static const TimeState defaults;
    Runtime* rt = Runtime::Current();
    return rt ? rt->time() : defaults;
}
// Without a runtime the answers are the initial values of ScreenState: 1920 by 1080 at 320 dpi,
// landscape left.
const ScreenState& S() {
    static const ScreenState defaults;
    Runtime* rt = Runtime::Current();
    return rt ? rt->screen() : defaults;
}
} // namespace

// The table is indexed by the enumerator's number, so its order must follow SystemLanguage
// exactly. Number 10 gives "English"; -1 or 43 lies outside the 43 entries and gives "Unknown"
// instead of reading past the array.
const char* SystemLanguageName(SystemLanguage language) {
    static const char* const NAMES[] = {
        "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish", "Dutch",
        "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
        "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese",
        "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
        "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Unknown"};
    int i = static_cast<int>(language);
    return (i >= 0 && i < static_cast<int>(std::size(NAMES))) ? NAMES[i] : "Unknown";
}

std::string Application::persistentDataPath() { return App().persistentDataPath.string(); }
std::string Application::streamingAssetsPath() { return App().streamingAssetsPath.string(); }
std::string Application::temporaryCachePath() { return App().temporaryCachePath.string(); }
std::string Application::dataPath() { return App().dataPath.string(); }
RuntimePlatform Application::platform() { return App().platform; }
bool Application::isEditor() { return App().isEditor; }
bool Application::isDebugBuild() { return App().isDebugBuild; }
// Decided by the configured platform alone; isEditor plays no part in the answer.
bool Application::isMobilePlatform() {
    RuntimePlatform p = App().platform;
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
std::string Application::version() { return App().version; }
std::string Application::identifier() { return App().identifier; }
std::string Application::productName() { return App().productName; }
std::string Application::companyName() { return App().companyName; }
SystemLanguage Application::systemLanguage() { return App().systemLanguage; }
// The presence of a runtime is the whole test, so this stays true after Quit for as long as that
// runtime is current.
bool Application::isPlaying() { return Runtime::Current() != nullptr; }
void Application::Quit(int exitCode) {
    if (Runtime* rt = Runtime::Current()) rt->Quit(exitCode);
}
bool Application::isQuitting() {
    Runtime* rt = Runtime::Current();
    return rt && rt->quitRequested();
}
// This setting lives on the runtime itself, not in its ApplicationConfig, so the fallback of -1 is
// given here.
int Application::targetFrameRate() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->targetFrameRate : -1;
}
void Application::SetTargetFrameRate(int fps) {
    if (Runtime* rt = Runtime::Current()) rt->targetFrameRate = fps;
}
bool Application::runInBackground() {
    Runtime* rt = Runtime::Current();
    return rt && rt->runInBackground;
}
void Application::SetRunInBackground(bool value) {
    if (Runtime* rt = Runtime::Current()) rt->runInBackground = value;
}

// Inside a fixed step the clock is fixedTime, so code called from there sees steps of even length.
// The float loses precision as a run gets longer: past 65536 seconds neighbouring values are about
// 8 ms apart, where timeAsDouble stays exact enough.
float Time::time() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
double Time::timeAsDouble() { return T().inFixedStep ? T().fixedTime : T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
// Zero and negative steps are ignored and the previous step stays in force, so the stored step
// can't be made zero from here.
void Time::SetFixedDeltaTime(float value) {
    if (Runtime* rt = Runtime::Current())
        if (value > 0) rt->time().fixedDeltaTime = value;
}
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::timeScale() { return T().timeScale; }
// A negative scale is stored as 0, which stops scaled time, unlike SetFixedDeltaTime, which drops
// a bad value.
void Time::SetTimeScale(float value) {
    if (Runtime* rt = Runtime::Current()) rt->time().timeScale = value < 0 ? 0 : value;
}
int Time::frameCount() { return T().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
// Asked from the runtime at each call, not read from the per-frame values in TimeState.
double Time::realtimeSinceStartupAsDouble() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->RealTime() : 0.0;
}
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
Rect Screen::safeArea() { return S().safeArea; }
ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::SetOrientation(ScreenOrientation o) {
    if (Runtime* rt = Runtime::Current()) rt->screen().orientation = o;
}
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int value) {
    if (Runtime* rt = Runtime::Current()) rt->screen().sleepTimeout = value;
}
// The safe area is overwritten on each call, so a notch set with SetSafeArea must be set again
// afterwards: SetResolution(1280, 720) leaves (0, 0, 1280, 720). Density and orientation stay as
// they were, even when the new size is taller than it is wide.
void Screen::SetResolution(int w, int h) {
    if (Runtime* rt = Runtime::Current()) {
        rt->screen().width = w;
        rt->screen().height = h;
        rt->screen().safeArea = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    }
}
// The area is stored as given, without clipping it to the current width and height.
void Screen::SetSafeArea(const Rect& area) {
    if (Runtime* rt = Runtime::Current()) rt->screen().safeArea = area;
}

} // namespace engine

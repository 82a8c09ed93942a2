#pragma once
// The remote developer console's HTTP server: one scene component per run, kept across scene loads. It owns
// the listener, one request thread that answers requests one at a time, the route table and a queue of work
// for the main thread, which the component drains every frame.
//
// Every request first passes the access check: it must carry the configured access key (query value "key"
// or header "X-Console-Key"). With no key configured every request is refused with 401.
//
// The static calls (Invoke, InvokeAsync, the custom actions) may be made on the main thread and on the
// server's request thread; other threads have no way to the run's state.
#include <functional>
#include <memory>
#include <string>

#include "engine/gui/GuiBehaviour.h"

class ConsoleServer : public engine::GuiBehaviour {
public:
    using Action = std::function<void()>;
    // A named hook or a Lua runner: takes a text, answers a text.
    using CustomAction = std::function<std::string(const std::string&)>;

    static constexpr int DEFAULT_PORT = 55055;

    // The live component; else the first one in the scene; else a new object "ConsoleServer" carrying one.
    static ConsoleServer* Instance();

    // Port 0 picks a free port (tests); Port() tells which.
    void StartServer(int port = DEFAULT_PORT, bool isRegisterLogCallback = false);
    void Stop();

    // Stores the sub-game host's runner under "enterlua" (when given), the container host's under
    // "enterluamain" (when given), and the console's log filter key.
    void AddLuaStartAction(CustomAction mainaction, CustomAction action, const std::string& filterKey);
    // Stores or replaces a named hook ("enterlua", "enterluamain", "unzip").
    static void AddCustomAction(const std::string& key, CustomAction action);
    // The hook stored under the key, or an empty function.
    static CustomAction GetCustomAction(const std::string& key);

    // On the main thread the action runs at once; elsewhere it is queued for the next frame.
    static void InvokeAsync(Action action);
    // Runs the action on the main thread and returns once it has run (or failed, or the server stopped).
    static void Invoke(Action action);
    using engine::Component::Invoke;
    static bool isMainThread();

    // The first private IPv4 address of the device ("10.", "192.", "172."), else "localhost".
    static std::string IP();
    static int Port();
    static bool isStarted();
    static bool isRunning();

    // The access key every request must carry; empty (the default) refuses every request.
    static void SetAccessKey(const std::string& key);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnGUI() override;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

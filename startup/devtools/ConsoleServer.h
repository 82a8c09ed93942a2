#pragma once
// The remote developer console's HTTP server: one scene component per run, kept across scene loads. It owns
// the listener, one request thread that answers requests one at a time, the route table and a queue of work
// for the main thread, which the component drains every frame.
//
// Every request first passes the access check: it must carry the configured access key (query value "key"
// or header "X-Console-Key"), compared in constant time. With no key configured every request gets 401. The
// key is never logged.
//
// The static calls (Invoke, InvokeAsync, the custom actions, Port, ...) may be made on the main thread and on
// the server's request thread; other threads have no way to the run's state (Invoke and InvokeAsync log an
// error there and drop the action).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiBehaviour.h"
#include "engine/net/NetworkInterface.h"

class ConsoleServer : public engine::GuiBehaviour {
public:
    using Action = std::function<void()>;
    // A named hook or a Lua runner: takes a text, answers a text.
    using CustomAction = std::function<std::string(const std::string&)>;

    static constexpr int DEFAULT_PORT = 55055;

    // The live component; else the first one in the scene; else a new object "ConsoleServer" carrying one.
    static ConsoleServer* Instance();

    // Port 0 picks a free port (tests); Port() tells which once listening.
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
    // Runs the action on the main thread and returns once it has run, has failed there, or the server stopped
    // before it ran.
    static void Invoke(Action action);
    using engine::Component::Invoke;
    static bool isMainThread();

    // The first private IPv4 address of the device ("10.", "192.", "172."), else "localhost".
    static std::string IP();
    // The same choice among these interfaces, logging "IP=> " and each address examined.
    static std::string IPOf(const std::vector<engine::NetworkInterface>& interfaces);
    static int Port();
    static bool isStarted();
    static bool isRunning();

    // The access key every request must carry; empty (the default) refuses every request.
    static void SetAccessKey(const std::string& key);
    // "0.0.0.0" (the default) listens on every interface; tests listen on "127.0.0.1".
    static void SetBindAddress(const std::string& address);

    // Extension (lower case, no dot) to content type; anything else is "application/octet-stream".
    static const std::map<std::string, std::string>& fileTypes();
    // Built-in file name to the Base64 text of its bytes.
    static const std::map<std::string, std::string>& internalRes();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnGUI() override;

    // The run's server state, for the route handlers: the request thread's while on it, the current
    // runtime's on the main thread, else null.
    struct Shared;
    static Shared* SharedState();

private:
    static Shared* SharedForWork(Action& action);
};

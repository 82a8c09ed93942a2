/*
 * Serves HTTP requests on a thread of its own while the main thread keeps running frames.
 * StartServer opens the listener and starts RequestLoop, which takes each request through the key
 * check and the route table in Handle. A handler that needs the main thread has its work queued by
 * RunOnMainThread and waits until Drain, called from Update, has run it. Both threads work on one
 * Shared object, with locks around the queue and the settings. Stopping sets a flag first and
 * joins the thread afterwards, because the loop and the waiting handlers watch that flag.
 */
#include "startup/devtools/ConsoleServer.h"

#include <chrono>

#include "engine/gui/GUI.h"
#include "engine/net/Network.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "startup/devtools/Console.h"
#include "startup/devtools/ConsoleServerRes.h"
#include "startup/devtools/ConsoleServerRoutes.h"
#include "startup/devtools/ConsoleServerShared.h"
#include "startup/devtools/RequestContext.h"

namespace {

constexpr auto REQUEST_POLL = std::chrono::milliseconds(16);
constexpr auto REQUEST_WAIT = std::chrono::milliseconds(100);
constexpr auto MAIN_THREAD_POLL = std::chrono::milliseconds(5);

// The server whose request thread this is.
thread_local ConsoleServer::Shared* t_server = nullptr;

// The runtime's server state, held by a service so that the request thread can share it. A run that ends
// with the server still running ends its request thread here.
struct ConsoleServerService {
    std::shared_ptr<ConsoleServer::Shared> shared = std::make_shared<ConsoleServer::Shared>();
    ~ConsoleServerService() { shared->Shutdown(); }
};

// The current runtime's state; called on the main thread only, which the first call records.
std::shared_ptr<ConsoleServer::Shared> OwnState() {
    std::shared_ptr<ConsoleServer::Shared> shared = engine::Runtime::Get().Service<ConsoleServerService>().shared;
    if (shared->mainThread == std::thread::id()) shared->mainThread = std::this_thread::get_id();
    return shared;
}

// Equal texts, in a time that depends on the given text's length only.
bool SameKey(const std::string& expected, const std::string& given) {
    // An unset key matches nothing, not even an empty one. It also has to leave here because the
    // modulo below would divide by zero.
    if (expected.empty()) return false;
    // The lengths count as a difference too. With "abc" expected and "abcabc" given, every byte
    // matches through the wrap-around, but 3 ^ 6 = 5 keeps the result above zero.
    std::size_t difference = expected.size() ^ given.size();
    for (std::size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(expected[i % expected.size()]);
    return difference == 0;
}

bool Admitted(const ConsoleServer::Shared& shared, const engine::HttpListenerRequest& request) {
    const std::string given = request.HasQuery("key") ? request.QueryValue("key") : request.Header("X-Console-Key");
    return SameKey(shared.AccessKey(), given);
}

void Handle(ConsoleServer::Shared& shared, RequestContext& context) {
    if (!Admitted(shared, context.Request())) {
        context.WriteError(401, "Unauthorized", "text/plain");
        return;
    }
    // Built once, by the first admitted request, so fileRoot must be set by then. A root
    // containing "://" sends the two file routes to the main thread; a plain folder path leaves
    // them on the request thread.
    if (!shared.routesBuilt) {
        shared.registeredRoutes = ConsoleServerRoutes::Build(shared.fileRoot.find("://") != std::string::npos);
        shared.routesBuilt = true;
    }
    const std::string& method = context.Request().method;
    for (; context.currentRoute < static_cast<int>(shared.registeredRoutes.size()); ++context.currentRoute) {
        const RouteAttribute& route = shared.registeredRoutes[static_cast<std::size_t>(context.currentRoute)];
        std::smatch match;
        if (!route.Matches(context.path, method, match)) continue;
        // A std::smatch points into the searched string instead of copying it, so context.path
        // must stay unchanged while the handler reads the match.
        context.match = match;
        // Cleared for each handler, or a request passed on by one route would still count as
        // passed after the next route had answered it.
        context.pass = false;
        bool ok = true;
        // The lambda may capture by reference because RunOnMainThread returns only when the action
        // has ended or can no longer start. Its exceptions are caught in Drain; those of the other
        // branch are caught here, since one leaving the thread function would end the process.
        if (route.m_runOnMainThread && shared.threadAlive) {
            ok = shared.RunOnMainThread([&] { route.m_callback(context); });
        } else {
            try {
                route.m_callback(context);
            } catch (const std::exception& e) {
                engine::Log::Error("ConsoleServer: the handler of " + route.m_route + " failed: " + e.what());
                ok = false;
            } catch (...) {
                engine::Log::Error("ConsoleServer: the handler of " + route.m_route + " failed");
                ok = false;
            }
        }
        if (!ok) {
            context.WriteError(500, "The request failed", "text/plain");
            return;
        }
        if (!context.pass) return;
    }
    context.WriteError(404, "", "");
}

// Both pointers are taken by value, so the listener outlives Stop's reset of shared->listener
// while this loop may still be using it.
void RequestLoop(std::shared_ptr<ConsoleServer::Shared> shared, std::shared_ptr<engine::HttpListener> listener) {
    t_server = shared.get();
    while (!shared->stopping) {
        std::this_thread::sleep_for(REQUEST_POLL);
        if (!listener->IsListening()) continue;
        std::shared_ptr<engine::HttpListenerContext> next = listener->GetContext(REQUEST_WAIT);
        if (!next) continue;
        RequestContext context(std::move(next));
        Handle(*shared, context);
        context.Close();
    }
    t_server = nullptr;
    shared->threadAlive = false;
}

} // namespace

// The flag goes first. A request thread waiting for a queued action cancels it on seeing the flag;
// without that the join would wait for a drain that no longer comes.
void ConsoleServer::Shared::Shutdown() {
    stopping = true;
    if (listener) listener->Stop();
    if (mRunningThread.joinable()) mRunningThread.join();
    for (std::thread& t : retiredThreads)
        if (t.joinable()) t.join();
}

// Must not be called on the main thread, which would then wait for its own drain. Gives true only
// for an action that ran to its end; a throw or a cancellation gives false.
bool ConsoleServer::Shared::RunOnMainThread(Action action) {
    auto queued = std::make_shared<QueuedAction>();
    queued->action = std::move(action);
    Enqueue(queued);
    for (;;) {
        const int state = queued->state;
        if (state == QueuedAction::DONE) return true;
        if (state == QueuedAction::FAILED || state == QueuedAction::CANCELLED) return false;
        // This competes with Drain's move from QUEUED to RUNNING. If the drain came first the move
        // fails and the wait goes on, because the action may be using the caller's variables.
        if (stopping && queued->Move(QueuedAction::QUEUED, QueuedAction::CANCELLED)) return false;
        std::this_thread::sleep_for(MAIN_THREAD_POLL);
    }
}

void ConsoleServer::Shared::Enqueue(std::shared_ptr<QueuedAction> action) {
    std::lock_guard<std::mutex> lock(lockObject);
    actions.push_back(std::move(action));
}

// Runs actions in the order queued, including those added meanwhile, until the queue is empty or
// one throws. With A, B and C queued and B throwing, A ends DONE, B FAILED, and C waits for the
// next frame.
void ConsoleServer::Shared::Drain() {
    // The lock is held only to take each action, so that an action may itself queue work.
    draining = true;
    for (;;) {
        std::shared_ptr<QueuedAction> next;
        {
            std::lock_guard<std::mutex> lock(lockObject);
            if (actions.empty()) break;
            next = std::move(actions.front());
            actions.pop_front();
        }
        if (!next->Move(QueuedAction::QUEUED, QueuedAction::RUNNING)) continue;
        try {
            next->action();
            // Set after the call has returned: the waiter leaves on seeing DONE, and the variables
            // its action refers to may go with it.
            next->state = QueuedAction::DONE;
        } catch (const std::exception& e) {
            engine::Log::Exception(std::string("ConsoleServer: a main-thread action failed: ") + e.what());
            next->state = QueuedAction::FAILED;
            break;
        } catch (...) {
            engine::Log::Exception("ConsoleServer: a main-thread action failed");
            next->state = QueuedAction::FAILED;
            break;
        }
    }
    draining = false;
    for (std::thread& t : retiredThreads)
        if (t.joinable()) t.join();
    retiredThreads.clear();
}

std::string ConsoleServer::Shared::AccessKey() const {
    std::lock_guard<std::mutex> lock(settingsMutex);
    return accessKey;
}

// The request thread is answered from t_server without touching the runtime. Elsewhere the result
// is null without a runtime or on a thread other than the recorded one, so callers test it.
ConsoleServer::Shared* ConsoleServer::SharedState() {
    if (t_server) return t_server;
    engine::Runtime* runtime = engine::Runtime::Current();
    if (!runtime) return nullptr;
    // Only the main thread may look the runtime's services up.
    ConsoleServerService* service = runtime->FindService<ConsoleServerService>();
    if (service && service->shared->mainThread != std::this_thread::get_id()) return nullptr;
    return OwnState().get();
}

ConsoleServer* ConsoleServer::Instance() {
    if (!engine::Runtime::Current()) return nullptr;
    Shared& shared = *OwnState();
    if (ConsoleServer* live = shared.mInstance.Get()) return live;
    ConsoleServer* found = engine::SceneObject::FindObjectOfType<ConsoleServer>();
    if (!found) found = engine::SceneObject::Create("ConsoleServer")->AddComponent<ConsoleServer>();
    shared.mInstance = found;
    return found;
}

void ConsoleServer::Awake() {
    std::shared_ptr<Shared> shared = OwnState();
    // A living request thread reads these values without a lock, so they are left alone until it
    // has ended.
    if (!shared->threadAlive) {
        shared->mainThread = std::this_thread::get_id();
        // A run without a folder serves nothing from it (rather than from the file system's root).
        const std::string persistentFolder = engine::Application::persistentDataPath();
        const std::string cacheFolder = engine::Application::temporaryCachePath();
        shared->fileRoot = persistentFolder.empty() ? std::string() : persistentFolder + "/";
        shared->cacheRoot = cacheFolder.empty() ? std::string() : cacheFolder + "/";
    }
    engine::SceneObject::DontDestroyOnLoad(gameObject());
}

// Each step looks at what exists already, so a call while the server runs keeps its port and
// thread and changes only the log capture. After a failed listen, a further call tries again with
// the port given then.
void ConsoleServer::StartServer(int port, bool isRegisterLogCallback) {
    std::shared_ptr<Shared> shared = OwnState();
    // A started server stops when its component goes with the scenes, before the console it serves.
    if (!shared->mInstance.Get()) shared->mInstance = this;
    // Old threads must be gone before stopping is set back to false below, or their loops would
    // carry on.
    for (std::thread& t : shared->retiredThreads)
        if (t.joinable()) t.join();
    shared->retiredThreads.clear();
    if (!shared->listener) shared->listener = std::make_shared<engine::HttpListener>();
    engine::HttpListener& listener = *shared->listener;
    if (!listener.IsListening()) {
        shared->mPort = port;
        engine::Log::Info("Starting Console Server on port : " + std::to_string(port));
        {
            std::lock_guard<std::mutex> lock(shared->settingsMutex);
            listener.bindAddress = shared->bindAddress;
        }
        listener.port = port;
        listener.queueUnhandled = true;
        if (listener.Start()) shared->mPort = listener.Port();
    }
    // The request thread reads the console through this pointer, so it is set before the thread starts.
    if (!shared->console) shared->console = &Console::Instance();
    if (!shared->mRunningThread.joinable()) {
        // Both flags are set before the thread exists: with stopping still true the loop would end
        // at once, and threadAlive set later could overwrite the thread's own final false.
        shared->stopping = false;
        shared->threadAlive = true;
        shared->mRunningThread = std::thread(RequestLoop, shared, shared->listener);
    }
    if (isRegisterLogCallback != shared->mRegisterLogCallback) shared->console->SetLogCapture(isRegisterLogCallback);
    shared->mRegisterLogCallback = isRegisterLogCallback;
}

void ConsoleServer::Stop() {
    std::shared_ptr<Shared> shared = OwnState();
    engine::Log::Info("Stop listening at :" + std::to_string(shared->mPort.load()));
    try {
        if (shared->mRegisterLogCallback && shared->console) shared->console->SetLogCapture(false);
        shared->mRegisterLogCallback = false;
        // Needed before the join: the loop ends by this flag, and a handler waiting for the main
        // thread, which is busy here, cancels its queued action by it.
        shared->stopping = true;
        if (shared->listener) shared->listener->Stop();
        shared->listener.reset();
        if (shared->mRunningThread.joinable()) {
            // An action run by the drain may stop the server while the request thread waits for that action.
            if (shared->draining) {
                shared->retiredThreads.push_back(std::move(shared->mRunningThread));
            } else {
                shared->mRunningThread.join();
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()) + "\n");
    }
}

void ConsoleServer::AddLuaStartAction(CustomAction mainaction, CustomAction action, const std::string& filterKey) {
    if (action) AddCustomAction(Res::LUA_ENTER_KEY, std::move(action));
    if (mainaction) AddCustomAction(Res::LUA_MAIN_ENTER_KEY, std::move(mainaction));
    Console::Instance().LUA_FILTER_KEY = filterKey;
}

void ConsoleServer::AddCustomAction(const std::string& key, CustomAction action) {
    Shared* shared = SharedState();
    if (!shared) return;
    std::lock_guard<std::mutex> lock(shared->settingsMutex);
    shared->customActions[key] = std::move(action);
}

// Gives a copy, so the hook runs after the lock is released and may itself change hooks or
// settings.
ConsoleServer::CustomAction ConsoleServer::GetCustomAction(const std::string& key) {
    Shared* shared = SharedState();
    if (!shared) return {};
    std::lock_guard<std::mutex> lock(shared->settingsMutex);
    auto it = shared->customActions.find(key);
    return it == shared->customActions.end() ? CustomAction() : it->second;
}

// The server's state for work handed to the main thread; none when the work is empty, was run at once (on the
// main thread already) or comes from a thread that belongs to no server.
ConsoleServer::Shared* ConsoleServer::SharedForWork(Action& action) {
    if (!action) return nullptr;
    if (isMainThread()) {
        action();
        return nullptr;
    }
    Shared* shared = SharedState();
    if (!shared)
        engine::Log::Error("ConsoleServer: work for the main thread from a thread that is no server's was dropped");
    return shared;
}

// Nobody waits for the action, so what it captured must live until a later frame, and a failure
// shows only in the log. Stopping the server does not cancel it.
void ConsoleServer::InvokeAsync(Action action) {
    Shared* shared = SharedForWork(action);
    if (!shared) return;
    auto queued = std::make_shared<QueuedAction>();
    queued->action = std::move(action);
    shared->Enqueue(std::move(queued));
}

void ConsoleServer::Invoke(Action action) {
    Shared* shared = SharedForWork(action);
    if (!shared) return;
    shared->RunOnMainThread(std::move(action));
}

bool ConsoleServer::isMainThread() {
    if (t_server) return false;
    Shared* shared = SharedState();
    return shared && shared->mainThread == std::this_thread::get_id();
}

std::string ConsoleServer::IP() { return IPOf(engine::Network::Interfaces()); }

std::string ConsoleServer::IPOf(const std::vector<engine::NetworkInterface>& interfaces) {
    for (const engine::NetworkInterface& networkInterface : interfaces) {
        for (const std::string& address : networkInterface.ipv4Addresses) {
            engine::Log::Info("IP=> " + address);
            // With position 0, rfind tests the beginning only. The dot belongs to the test: an
            // address starting with "100." is not taken for "10.".
            if (address.rfind("10.", 0) == 0 || address.rfind("192.", 0) == 0 || address.rfind("172.", 0) == 0)
                return address;
        }
    }
    return "localhost";
}

int ConsoleServer::Port() {
    Shared* shared = SharedState();
    return shared ? shared->mPort.load() : DEFAULT_PORT;
}

bool ConsoleServer::isStarted() {
    Shared* shared = SharedState();
    if (!shared) return false;
    if (t_server) return !shared->stopping;
    return shared->listener != nullptr;
}

bool ConsoleServer::isRunning() {
    Shared* shared = SharedState();
    if (!shared) return false;
    if (t_server) return !shared->stopping;
    return shared->listener && shared->listener->IsListening() && shared->threadAlive;
}

void ConsoleServer::SetAccessKey(const std::string& key) {
    Shared* shared = SharedState();
    if (!shared) return;
    std::lock_guard<std::mutex> lock(shared->settingsMutex);
    shared->accessKey = key;
}

void ConsoleServer::SetBindAddress(const std::string& address) {
    Shared* shared = SharedState();
    if (!shared) return;
    std::lock_guard<std::mutex> lock(shared->settingsMutex);
    shared->bindAddress = address;
}

void ConsoleServer::Update() { OwnState()->Drain(); }

void ConsoleServer::OnDestroy() {
    engine::Runtime* runtime = engine::Runtime::Current();
    if (!runtime) return;
    Shared& shared = *OwnState();
    // Only the registered component stops the server; destroying a second one leaves it running.
    if (shared.mInstance.Get() != this) return;
    Stop();
    shared.mInstance.Reset();
}

void ConsoleServer::OnGUI() {
    Shared& shared = *OwnState();
    if (!shared.listener) return;
    const std::string text = std::string("Console Server ：") + (isRunning() ? "Running" : "Stopped");
    // Three black copies up to two pixels lower are drawn first, so that the white text on top
    // gets a dark edge.
    engine::GUI::SetContentColor(engine::Color::black);
    engine::GUI::Label(engine::Rect(4, 4, 220, 30), text);
    engine::GUI::Label(engine::Rect(5, 4, 220, 30), text);
    engine::GUI::Label(engine::Rect(4, 5, 220, 30), text);
    engine::GUI::SetContentColor(engine::Color::white);
    engine::GUI::Label(engine::Rect(4, 3, 220, 30), text);
}

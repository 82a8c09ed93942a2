#pragma once
// The developer console server's state for one run, shared by the main thread and the request thread.
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpListener.h"
#include "engine/scene/Ref.h"
#include "startup/devtools/ConsoleServer.h"
#include "startup/devtools/RouteAttribute.h"

class Console;

// One action handed to the main thread. The queue and a waiting thread race for it: whoever moves it out
// of QUEUED first decides whether it runs or is given up.
struct QueuedAction {
    enum State { QUEUED, RUNNING, DONE, FAILED, CANCELLED };
    ConsoleServer::Action action;
    std::atomic<int> state{QUEUED};

    bool Move(State from, State to) {
        int expected = from;
        return state.compare_exchange_strong(expected, to);
    }
};

struct ConsoleServer::Shared {
    // Stops the listener and joins the request threads (main thread).
    void Shutdown();

    // Set when a component awakes, before any request thread starts; read-only afterwards.
    std::thread::id mainThread;
    std::string fileRoot;  // persistent folder + "/"
    std::string cacheRoot; // temporary-cache folder + "/"
    Console* console = nullptr;

    std::mutex lockObject; // guards actions
    std::deque<std::shared_ptr<QueuedAction>> actions;

    mutable std::mutex settingsMutex; // guards the three below
    std::map<std::string, CustomAction> customActions;
    std::string accessKey;
    std::string bindAddress = "0.0.0.0";

    std::atomic<int> mPort{DEFAULT_PORT};
    std::atomic<bool> stopping{false};
    std::atomic<bool> threadAlive{false};

    // Main thread only.
    std::shared_ptr<engine::HttpListener> listener;
    std::thread mRunningThread;
    std::vector<std::thread> retiredThreads; // stopped from inside a drained action, joined after the drain
    bool draining = false;
    bool mRegisterLogCallback = false;
    engine::Ref<ConsoleServer> mInstance;

    // Request thread only: built on the first request.
    std::vector<RouteAttribute> registeredRoutes;
    bool routesBuilt = false;

    // Runs the action on the main thread and waits for it; false when it failed or was given up.
    bool RunOnMainThread(Action action);
    void Enqueue(std::shared_ptr<QueuedAction> action);
    // Runs the queued actions in order; one that fails ends this frame's drain.
    void Drain();
    std::string AccessKey() const;
};

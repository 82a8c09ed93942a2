// Scenes and the scene manager as scripts see them. SceneManager's calls and events are static: they reach the
// scene manager of the current runtime.
#include <memory>
#include <stdexcept>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// Turns false when the runtime (and so its scene manager's events) is gone, so that closing an interpreter
// later does not reach into freed events.
struct SceneEventsLife {
    // Shared with the event proxies given to scripts, so the flag can still be read after this
    // object is gone.
    std::shared_ptr<ObjectLife> life = std::make_shared<ObjectLife>();
    ~SceneEventsLife() { life->alive = false; }
};

// One of the current scene manager's events, as a static property's value.
template <class... A>
struct SceneEvent {
    // Points into the scene manager and does not own the event.
    engine::Event<A...>* event = nullptr;
    const char* name = "";
};

// Resolved at each call, so the bindings below are not tied to the scene manager that existed when
// they were made.
SceneManager& Scenes() { return Runtime::Get().Scenes(); }

// Captures which member to read, not an event's address. Each read of the property therefore finds
// the event of the scene manager current at that moment.
template <class... A>
auto EventGetter(engine::Event<A...> SceneManager::*member, const char* name) {
    return [member, name] { return SceneEvent<A...>{&(Scenes().*member), name}; };
}
// Lets a script assign back the event it has just read, which changes nothing. Any other event is
// refused, so an assignment cannot replace the handlers already added.
template <class... A>
auto EventSetter(engine::Event<A...> SceneManager::*member, const char* name) {
    return [member, name](SceneEvent<A...> value) {
        // Compared by address, since two proxies for the same event are separate values.
        if (value.event != &(Scenes().*member))
            throw std::invalid_argument(std::string("event '") + name + "' changes only through Add and Remove");
    };
}

} // namespace
} // namespace engine

namespace engine::lua {
// Teaches the binding layer to pass SceneEvent values to and from Lua as event proxies. It must
// stand before SceneManager::Bind, whose property templates use it.
template <class... A>
struct Stack<engine::SceneEvent<A...>> : HeldByValue<engine::SceneEvent<A...>> {
    using Held = engine::SceneEvent<A...>;
    static constexpr bool NILABLE = false;
    static Held Get(lua_State* L, int idx) {
        EventProxyBase* proxy = ToEventProxy(L, idx);
        if (!proxy) TypeError(L, idx, "event");
        // The pointer serves as an identity here: EventSetter only compares it and does not reach
        // through it. The name stays empty because the setter reports its own.
        return Held{static_cast<engine::Event<A...>*>(const_cast<void*>(proxy->Id())), ""};
    }
    static int Match(lua_State* L, int idx) { return ToEventProxy(L, idx) ? 2 : 0; }
    static std::string Name(lua_State*) { return "event"; }
    static void Push(lua_State* L, const Held& e) {
        // A copy of the shared pointer, so moving it into the proxy leaves the runtime's own token
        // in place. When the runtime's holder is destroyed, every proxy with a copy sees alive
        // turn false.
        auto life = Runtime::Get().Service<engine::SceneEventsLife>().life;
        PushEventProxy(L, std::make_unique<EventProxy<A...>>(e.event, e.name, EventOwner::Object, std::move(life)));
    }
};
} // namespace engine::lua

namespace engine {

void Scene::Bind(lua::ClassBuilder<Scene>& c) {
    c.ValueType();
    c.Property("name", &Scene::name);
    c.Property("path", &Scene::path);
    c.Property("buildIndex", &Scene::buildIndex);
    c.Property("isLoaded", &Scene::isLoaded);
    c.Property("rootCount", &Scene::rootCount);
    c.Property("handle", &Scene::handle);
    c.Method("IsValid", &Scene::IsValid);
    c.Method("GetRootGameObjects", &Scene::GetRootGameObjects);
    // Compares handles only, so two values obtained by separate calls are equal when they name the
    // same scene, even after it has been unloaded.
    c.Meta("__eq", [](const Scene& a, const Scene& b) { return a == b; });
}

void SceneLoadOperation::Bind(lua::ClassBuilder<SceneLoadOperation>& c) {
    c.Base<AsyncOperation>();
    c.Field("allowSceneActivation", &SceneLoadOperation::allowSceneActivation);
}

// Scenes can be loaded by name or by build index, so these functions are bound once for each
// argument type. The plain load returns nothing to the script, while the asynchronous one returns
// its operation.
void SceneManager::Bind(lua::ClassBuilder<SceneManager>& c) {
    using Mode = std::optional<LoadSceneMode>;
    // An omitted mode means Single. The helper captures nothing and is copied into each binding,
    // which outlives this function.
    auto single = [](Mode m) { return m.value_or(LoadSceneMode::Single); };
    c.Static("LoadScene", [single](const std::string& name, Mode mode) { Scenes().LoadScene(name, single(mode)); });
    c.Static("LoadScene", [single](int buildIndex, Mode mode) { Scenes().LoadScene(buildIndex, single(mode)); });
    c.Static("LoadSceneAsync",
             [single](const std::string& name, Mode mode) { return Scenes().LoadSceneAsync(name, single(mode)); });
    c.Static("LoadSceneAsync", [single](int buildIndex, Mode mode) { return Scenes().LoadSceneAsync(buildIndex, single(mode)); });
    // Takes a name or a Scene value, but no build index, unlike loading.
    c.Static("UnloadSceneAsync", [](const std::string& name) { return Scenes().UnloadSceneAsync(name); });
    c.Static("UnloadSceneAsync", [](Scene scene) { return Scenes().UnloadSceneAsync(scene); });
    c.Static("GetActiveScene", [] { return Scenes().GetActiveScene(); });
    c.Static("SetActiveScene", [](Scene scene) { return Scenes().SetActiveScene(scene); });
    c.Static("GetSceneByName", [](const std::string& name) { return Scenes().GetSceneByName(name); });
    c.Static("GetSceneAt", [](int index) { return Scenes().GetSceneAt(index); });
    c.Static("CreateScene", [](const std::string& name) { return Scenes().CreateScene(name); });
    c.StaticProperty("sceneCount", [] { return Scenes().sceneCount(); });
    // The getter and setter must name the same member. If they differed, assigning back the event
    // just read would throw.
    c.StaticProperty("sceneLoaded", EventGetter(&SceneManager::sceneLoaded, "sceneLoaded"),
                     EventSetter(&SceneManager::sceneLoaded, "sceneLoaded"));
    c.StaticProperty("sceneUnloaded", EventGetter(&SceneManager::sceneUnloaded, "sceneUnloaded"),
                     EventSetter(&SceneManager::sceneUnloaded, "sceneUnloaded"));
    c.StaticProperty("activeSceneChanged", EventGetter(&SceneManager::activeSceneChanged, "activeSceneChanged"),
                     EventSetter(&SceneManager::activeSceneChanged, "activeSceneChanged"));
}

} // namespace engine

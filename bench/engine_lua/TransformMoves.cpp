// A script moving 1,000 transforms per frame through the binding (read the position, change the copy, assign
// it back), beside the same work done by a C++ component; both run inside the frame loop.
#include <stdexcept>
#include <vector>

#include "bench/support/ComparisonReporter.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/setup/EngineClasses.h"

namespace {

constexpr int COUNT = 1000;

// #movers needs a list without gaps from index 1, which the benchmark fills after running this
// script.
const char* SCRIPT = R"(
    movers = {}
    function Move(dt)
        for i = 1, #movers do
            local t = movers[i]
            local p = t.localPosition
            p.x = p.x + dt
            t.localPosition = p
        end
    end
)";

// Each call makes new objects; both benchmarks create their runtime before calling it.
std::vector<engine::Transform*> MakeMovers() {
    std::vector<engine::Transform*> movers;
    for (int i = 0; i < COUNT; ++i) movers.push_back(engine::SceneObject::Create("Mover")->transform());
    return movers;
}

// The script's per-frame function, called by a component the way the hosts call Update.
struct ScriptDriver : engine::Component {
    // Has to be set before the first Step, since Update calls it without checking.
    engine::LuaFunction move;
    void Update() override {
        engine::LuaCallResult r = move.Call(1.0f / 60);
        if (!r.ok) throw std::runtime_error(r.error);
    }
};

// Does the script's work in the same order, read, add, write back, and with the same fixed step of
// 1/60, so the two differ only in the language that drives the transforms.
struct CppDriver : engine::Component {
    std::vector<engine::Transform*> movers;
    void Update() override {
        const float dt = 1.0f / 60;
        for (engine::Transform* t : movers) {
            engine::Vector3 p = t->localPosition();
            p.x += dt;
            t->SetLocalPosition(p);
        }
    }
};

void BM_ScriptMovesTransforms(benchmark::State& st) {
    engine::Log::SetConsoleEcho(false);
    engine::Runtime runtime;
    engine::LuaState lua;
    engine::lua::ClassList classes;
    engine::AddEngineClasses(classes);
    // The classes go into the state before the script runs and before transforms are handed over,
    // because the list entries below need the Transform binding.
    if (!classes.RegisterInto(lua)) throw std::runtime_error("bindings");
    if (!lua.DoString(SCRIPT).ok) throw std::runtime_error("script");
    auto movers = MakeMovers();
    engine::LuaTable list = lua.GetGlobal<engine::LuaTable>("movers").value();
    // Lua lists start at 1, so movers 0 to 999 land at indices 1 to 1000.
    for (int i = 0; i < COUNT; ++i) list.Set(i + 1, movers[static_cast<std::size_t>(i)]);
    auto* driver = engine::SceneObject::Create("Driver")->AddComponent<ScriptDriver>();
    driver->move = lua.GetGlobal<engine::LuaFunction>("Move").value();
    for (auto _ : st) runtime.Step(1.0f / 60);
    // Every step adds 1/60 to x, so a value above zero shows that the component really was driven
    // by the frame loop; otherwise an empty frame would have been timed.
    if (movers.front()->localPosition().x <= 0) throw std::runtime_error("nothing moved");
}

void BM_CppMovesTransforms(benchmark::State& st) {
    engine::Log::SetConsoleEcho(false);
    engine::Runtime runtime;
    auto* driver = engine::SceneObject::Create("Driver")->AddComponent<CppDriver>();
    // Assigned before the first Step; an empty list would make Update a loop over nothing, which
    // the check after the run would not get past.
    driver->movers = MakeMovers();
    for (auto _ : st) runtime.Step(1.0f / 60);
    if (driver->movers.front()->localPosition().x <= 0) throw std::runtime_error("nothing moved");
}

BENCHMARK(BM_ScriptMovesTransforms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CppMovesTransforms)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::InitializeRepeated(argc, argv, 5);
    benchsupport::RunAndPrintTimeRatio("BM_ScriptMovesTransforms", "BM_CppMovesTransforms",
                                       "1,000 transforms moved per frame, script / C++: ratio ours / raw = %.3f "
                                       "(goal: at most 3.0)\n");
    return 0;
}

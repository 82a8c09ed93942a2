/*
 * Binds the functions through which scripts exercise argument and result conversion, and builds
 * the list of classes that test interpreters are given. Probe::Bind attaches overloads and lambdas
 * to Probe, so a script calls them without creating an object. LuaTest::Classes() gathers the
 * bindings once, and the fixture registers that same list into the new interpreter of each test.
 * The list and the vector behind Shared are statics, so they live on from one test to the next.
 */
#include "LuaTestTypes.h"

#include <map>
#include <optional>

namespace luatest {

namespace {
// Each overload answers a different word, so a script can tell from the result which one its
// arguments selected.
std::string PickInt(int) { return "int"; }
std::string PickReal(double) { return "real"; }
std::string PickText(const std::string&) { return "string"; }
std::string PickWidget(Widget*) { return "widget"; }
std::string PickVec(const Vec2&) { return "vec2"; }
std::string PickTable(engine::LuaTable) { return "table"; }
std::string PickFunction(std::function<void()>) { return "function"; }
std::string PickTwo(int, int) { return "two"; }
std::string PickNone() { return "none"; }
} // namespace

void Probe::Bind(ClassBuilder<Probe>& c) {
    c.Static("Pick", &PickInt);
    c.Static("Pick", &PickReal);
    c.Static("Pick", &PickText);
    c.Static("Pick", &PickWidget);
    c.Static("Pick", &PickVec);
    c.Static("Pick", &PickTable);
    c.Static("Pick", &PickFunction);
    c.Static("Pick", &PickTwo);
    c.Static("Pick", &PickNone);
    c.Static("Byte", [](std::uint8_t v) { return static_cast<int>(v); });
    c.Static("Int", [](int v) { return v; });
    c.Static("Int64", [](long long v) { return v; });
    c.Static("Unsigned", [](unsigned v) { return v; });
    c.Static("Real", [](double v) { return v; });
    c.Static("Flag", [](bool v) { return !v; });
    c.Static("Echo", [](const std::string& s) { return s; });
    // Counts bytes rather than characters, and zero bytes inside the string count as well.
    c.Static("Size", [](const std::string& s) { return static_cast<int>(s.size()); });
    // An absent value gives -1 and a present one is raised by one, so 4 gives 5. Passing -2 also
    // gives -1.
    c.Static("Maybe", [](std::optional<int> v) { return v ? *v + 1 : -1; });
    c.Static("NoWidget", []() -> Widget* { return nullptr; });
    c.Static("NoRef", [] { return engine::Ref<Widget>(); });
    c.Static("NoShared", [] { return std::shared_ptr<Counter>(); });
    c.Static("NoCallback", [] { return std::function<void()>(); });
    c.Static("Nothing", [] { return std::optional<int>(); });
    c.Static("Sum", [](const std::vector<int>& v) {
        int s = 0;
        for (int x : v) s += x;
        return s;
    });
    // Range(4) gives 0, 1, 4, 9; zero or a negative n gives an empty list.
    c.Static("Range", [](int n) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i * i);
        return v;
    });
    c.Static("Shared", [] {
        // The vector is created on the first call and shared by later ones, so an element added by
        // one caller is seen by the next.
        static auto list = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a"});
        return list;
    });
    // A null pointer counts as 0, the same as an empty list.
    c.Static("Count", [](std::shared_ptr<std::vector<std::string>> v) { return static_cast<int>(v ? v->size() : 0); });
    c.Static("Lengths", [](const std::map<std::string, std::string>& m) {
        std::map<std::string, int> out;
        for (const auto& [k, v] : m) out[k] = static_cast<int>(v.size());
        return out;
    });
    c.Static("Twice", [](std::function<int(int)> f, int x) { return f(f(x)); });
    // base is captured by value, because the returned function is called after this one has ended.
    c.Static("Adder", [](int base) { return std::function<int(int)>([base](int x) { return base + x; }); });
    c.Static("MinMax", [](int a, int b) { return std::make_tuple(std::min(a, b), std::max(a, b)); });
    c.Static("Origin", [] { return Vec2(); });
    // The return type is spelled out because a body that only throws would be deduced as void.
    c.Static("Throw", [](const std::string& what) -> int { throw std::runtime_error(what); });
    // An int does not derive from std::exception, so a handler for that type alone would let it
    // through.
    c.Static("ThrowInt", [](int code) -> int { throw code; });
    c.Static("Call", [](const std::function<void()>& f) {
        if (f) f();
    });
}

engine::lua::ClassList& LuaTest::Classes() {
    static engine::lua::ClassList list = [] {
        engine::lua::ClassList l;
        l.Add<Vec2>("Vec2")
            .Add<Widget>("Game.Widget")
            .Add<Gadget>("Game.Gadget")
            .Add<Picture>("Picture")
            .Add<Counter>("Counter")
            .Add<Signal>("Signal")
            .Add<Blob>("Blob")
            .Add<Probe>("Probe")
            .Extend<engine::Object>([](ClassBuilder<engine::Object>& c) {
                // Adds a method from outside the class: the lambda takes the receiver as its first
                // parameter.
                c.Method("Describe", [](const engine::Object& o) { return "object " + o.name; });
            })
            .Enum("Mood", {{"Calm", 0}, {"Angry", 1}});
        return l;
    }();
    return list;
}

} // namespace luatest

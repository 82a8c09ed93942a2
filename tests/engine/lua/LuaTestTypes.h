/*
 * Defines small C++ types that differ in how Lua holds them, and the fixture that gives each test
 * an interpreter with them bound. Vec2 and Signal are value types, widgets are raw pointers owned
 * by a static pool, and Picture and Counter are meant for shared pointers. A bound type describes
 * itself in a static Bind, which the list from LuaTest::Classes() draws on. Order matters in the
 * fixture: SetUp resets the pool, the creation count and the static event before registering, and
 * TearDown closes the interpreter before the widgets are destroyed.
 */
#pragma once
// Small classes bound the way engine and system classes are, and a fixture with an interpreter that has them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/lua/Lua.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Object.h"
#include "tests/engine/lua/ChunkChecks.h"

namespace luatest {

using engine::lua::ClassBuilder;

struct Vec2 {
    float x = 0;
    float y = 0;
    Vec2() = default;
    Vec2(float ax, float ay) : x(ax), y(ay) {}
    float Length() const { return std::sqrt(x * x + y * y); }
    void Scale(float k) {
        x *= k;
        y *= k;
    }
    // Compares the floats exactly, with no tolerance, and the __eq bound below gives scripts the
    // same rule.
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }

    static void Bind(ClassBuilder<Vec2>& c) {
        c.ValueType();
        c.Constructor<>();
        c.Constructor<float, float>();
        c.Field("x", &Vec2::x);
        c.Field("y", &Vec2::y);
        c.Method("Length", &Vec2::Length);
        c.Method("Scale", &Vec2::Scale);
        c.Static("Dot", [](const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; });
        c.Meta("__add", [](const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); });
        c.Meta("__sub", [](const Vec2& a, const Vec2& b) { return Vec2(a.x - b.x, a.y - b.y); });
        // Two __mul overloads are needed because Lua passes the operands in written order: v * 2
        // matches this one and 2 * v the next.
        c.Meta("__mul", [](const Vec2& a, float k) { return Vec2(a.x * k, a.y * k); });
        c.Meta("__mul", [](float k, const Vec2& a) { return Vec2(a.x * k, a.y * k); });
        c.Meta("__eq", [](const Vec2& a, const Vec2& b) { return a == b; });
        c.Meta("__tostring", [](const Vec2& a) {
            // The casts cut toward zero, so (1.9, -0.5) prints as (1, 0).
            return "(" + std::to_string(static_cast<int>(a.x)) + ", " + std::to_string(static_cast<int>(a.y)) + ")";
        });
    }
};

class Widget : public engine::Object {
public:
    enum class Kind { Small = 1, Large = 2 };

    Widget() = default;
    explicit Widget(std::string n) : engine::Object(std::move(n)) {}

    int hp = 10;
    Vec2 position;
    Kind kind = Kind::Small;
    std::vector<int> scores;
    std::function<void(int)> onChanged;
    std::function<int(int)> transform;
    engine::Event<int> onHit;
    // Shared by all widgets and alive for the whole process, so handlers would carry over between
    // tests if SetUp did not clear it.
    static inline engine::Event<std::string> OnAnyHit;
    static inline int created = 0;
    static inline std::string motto = "ready";

    int Heal(int amount) {
        hp += amount;
        return hp;
    }
    // Health drops before the events fire, so a handler already reads the new hp. The widget's own
    // event comes first, then the shared one, which gets the name instead of the damage.
    void Hit(int damage) {
        hp -= damage;
        onHit(damage);
        OnAnyHit(name);
    }
    int Health() const { return hp; }
    void SetHealth(int value) { hp = value; }
    // Answers whether there is a bonus for the key, and the bonus through the out parameter.
    bool TryGetBonus(int key, int& bonus) const {
        // A key of zero or less leaves bonus untouched; key 3 sets it to 30.
        if (key <= 0) return false;
        bonus = key * 10;
        return true;
    }
    // Both results leave through reference parameters. The half is an integer division, so 7 gives
    // 3 and the note "split 7".
    void Split(int total, int& half, std::string& note) const {
        half = total / 2;
        note = "split " + std::to_string(total);
    }
    void Fail() const { throw std::runtime_error("widget failed on purpose"); }
    void Reach() const { throw engine::NullReferenceError("reached through a destroyed handle"); }

    static int Add(int a, int b) { return a + b; }
    static Widget* Make(const std::string& n);
    // Owns the widgets that Make creates. The vector holds pointers, so its growth moves no widget
    // and a raw pointer stays valid until the pool is cleared.
    static std::vector<std::unique_ptr<Widget>>& Pool() {
        static std::vector<std::unique_ptr<Widget>> pool;
        return pool;
    }

    static void Bind(ClassBuilder<Widget>& c) {
        // A script constructing a Widget gets a pointer into the pool, so the object does not
        // depend on Lua's collector for its lifetime.
        c.Constructor([](const std::string& n) { return Make(n); });
        c.Field("hp", &Widget::hp);
        c.Field("position", &Widget::position);
        c.Field("kind", &Widget::kind);
        c.Field("scores", &Widget::scores);
        c.Field("onChanged", &Widget::onChanged);
        c.Field("transform", &Widget::transform);
        c.ReadOnlyField("name", &Widget::name);
        c.Property("health", &Widget::Health, &Widget::SetHealth);
        // Given a getter and no setter, and computed from hp on each read.
        c.Property("doubled", [](const Widget& w) { return w.hp * 2; });
        c.Method("Heal", &Widget::Heal);
        c.Method("Hit", &Widget::Hit);
        c.Method("TryGetBonus", &Widget::TryGetBonus);
        c.Method("Split", &Widget::Split);
        c.Method("Fail", &Widget::Fail);
        c.Method("Reach", &Widget::Reach);
        c.Event("onHit", &Widget::onHit);
        c.StaticEvent("OnAnyHit", &Widget::OnAnyHit);
        c.Static("Add", &Widget::Add);
        c.Static("Make", &Widget::Make);
        c.StaticField("created", &Widget::created);
        c.StaticProperty("motto", [] { return motto; }, [](const std::string& m) { motto = m; });
        c.Enum<Kind>("Kind", {{"Small", Kind::Small}, {"Large", Kind::Large}});
        c.Constant("MAX_HP", 100);
    }
};

// The caller borrows the returned pointer and must not delete it; clearing the pool destroys the
// widget.
inline Widget* Widget::Make(const std::string& n) {
    Pool().push_back(std::make_unique<Widget>(n));
    ++created;
    return Pool().back().get();
}

class Gadget : public Widget {
public:
    using Widget::Widget;
    std::string label = "gadget";
    std::string Label() const { return label + ":" + name; }

    static void Bind(ClassBuilder<Gadget>& c) {
        // Names the parent binding, through which a Gadget also offers the members of Widget.
        c.Base<Widget>();
        c.Field("label", &Gadget::label);
        c.Method("Label", &Gadget::Label);
    }
};

// Never registered: it is shown to scripts as its nearest registered base, Gadget.
class SecretGadget : public Gadget {
public:
    using Gadget::Gadget;
};

// An asset: an engine object owned by shared pointers.
class Picture : public engine::Object {
public:
    explicit Picture(int w) : width(w) {}
    int width;
    static void Bind(ClassBuilder<Picture>& c) { c.ReadOnlyField("width", &Picture::width); }
};

// A plain class shared with C++.
class Counter {
public:
    explicit Counter(int start = 0) : value(start) {}
    int value;
    void Increment() { ++value; }
    // Runs a script callback in the middle of a method, then goes on using the object.
    int During(const std::function<void()>& f) {
        // Counter(5) shows 6 while the callback runs and answers 7 afterwards. If the callback
        // throws, the second increment is skipped and the value stays at 6.
        value += 1;
        if (f) f();
        return ++value;
    }
    static void Bind(ClassBuilder<Counter>& c) {
        c.Constructor<int>();
        c.Field("value", &Counter::value);
        c.Method("Increment", &Counter::Increment);
        c.Method("During", &Counter::During);
    }
};

// A value type with an event of its own: the event lives inside the Lua copy.
struct Signal {
    int fired = 0;
    engine::Event<int> onFire;
    void Fire(int v) {
        // Counted before the handlers run, so a handler already sees its own firing included.
        ++fired;
        onFire(v);
    }
    static void Bind(ClassBuilder<Signal>& c) {
        c.ValueType();
        c.Constructor<>();
        c.ReadOnlyField("fired", &Signal::fired);
        c.Method("Fire", &Signal::Fire);
        c.Event("onFire", &Signal::onFire);
    }
};

// A plain object holding a large buffer, which it tells the collector of; counts the live ones.
struct Blob {
    std::vector<char> bytes = std::vector<char>(64 * 1024);
    static inline int live = 0;
    static inline int peak = 0;
    Blob() { Born(); }
    // Written out so that copies are counted too. A generated copy constructor would skip Born()
    // while the destructor still decremented live, and the count would drift below zero.
    Blob(const Blob& other) : bytes(other.bytes) { Born(); }
    ~Blob() { --live; }
    // live is raised first and then compared, so peak includes the object being built.
    static void Born() { peak = std::max(peak, ++live); }
    // As a friend defined inside the class, this is found only through its Blob argument. It
    // reports the struct plus its buffer of at least 65536 bytes, far more than the size of the
    // object alone.
    friend std::size_t HeldBytes(const Blob& b) { return sizeof(Blob) + b.bytes.capacity(); }
    static void Bind(ClassBuilder<Blob>& c) { c.Constructor<>(); }
};

// Static functions with overloads and value round trips.
struct Probe {
    static void Bind(ClassBuilder<Probe>& c);
};

class LuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        Widget::Pool().clear();
        Widget::created = 0;
        // Runs before registration, so the new interpreter starts without handlers left from an
        // earlier test.
        Widget::OnAnyHit.Clear();
        RegisterAll(state);
    }
    void TearDown() override {
        // Closing comes first because scripts may still hold raw pointers to pooled widgets, and
        // finalizers that run during the close can use them.
        state.Close();
        Widget::Pool().clear();
    }

    static engine::lua::ClassList& Classes();
    // ASSERT_TRUE returns from the enclosing function on failure, which works only in a function
    // returning void.
    static void RegisterAll(engine::LuaState& s) { ASSERT_TRUE(Classes().RegisterInto(s)); }

    engine::LuaCallResult Run(const std::string& code) { return RunChunk(state, code); }
    std::string Fail(const std::string& code) { return FailChunk(state, code); }
    template <class T>
    T Eval(const std::string& expression) {
        return EvalChunk<T>(state, expression);
    }
    Widget* MakeWidget(const std::string& n) { return Widget::Make(n); }

    engine::LuaState state;
};

} // namespace luatest

#pragma once
// The list of classes a host exposes to its scripts; the same list can be registered into several
// interpreters (each gets its own tables and metatables).
//
//   engine::lua::ClassList classes;
//   classes.Add<Vector3>("Vector3")                                  // calls Vector3::Bind(builder)
//          .Add<Widget>("UI.Widget", &BindWidget)                    // a bind function kept elsewhere
//          .Extend<engine::Object>([](auto& c) { c.Method(...); })   // more members for a listed class
//          .Enum("ValueType", {{"FloatValue", 0}, {"IntValue", 1}});
//   classes.RegisterInto(state);
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/lua/BindingContext.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/lua/LuaState.h"

namespace engine::lua {

// One member of a global table of named integers: `classes.Enum("ForceMode", {EnumMember("Force", ForceMode::Force)})`.
template <class E>
std::pair<std::string, long long> EnumMember(const char* name, E value) {
    return {name, static_cast<long long>(value)};
}

class ClassList {
public:
    // T::Bind(ClassBuilder<T>&) lists the members; name is the global ("A.B.C" makes nested tables), or empty
    // for a class that scripts receive but do not name.
    template <class T>
    ClassList& Add(std::string name) {
        return Add<T>(std::move(name), [](ClassBuilder<T>& c) { T::Bind(c); });
    }
    template <class T, class F>
    ClassList& Add(std::string name, F bind) {
        m_classes.push_back(
            {std::move(name), &Declare<T>, [bind](BindingContext& ctx, ClassInfo& info) {
                 ClassBuilder<T> builder(ctx, info);
                 bind(builder);
             }});
        return *this;
    }
    // Adds members to a class listed elsewhere (extension methods, for instance), keeping its name.
    template <class T, class F>
    ClassList& Extend(F bind) {
        return Add<T>(std::string(), std::move(bind));
    }
    // A global table of named integers.
    ClassList& Enum(std::string name, std::vector<std::pair<std::string, long long>> members);
    ClassList& Append(const ClassList& other);

    // Declares every class, runs the Bind functions and builds the tables. On failure (a name clash, an
    // exception in a Bind function) it logs the error, answers false and leaves the interpreter usable.
    bool RegisterInto(LuaState& state, std::string* error = nullptr) const;

private:
    struct ClassEntry {
        std::string name;
        ClassInfo& (*declare)(BindingContext&, const std::string&);
        std::function<void(BindingContext&, ClassInfo&)> bind;
    };
    struct EnumEntry {
        std::string name;
        std::vector<std::pair<std::string, long long>> members;
    };

    template <class T>
    static ClassInfo& Declare(BindingContext& ctx, const std::string& name) {
        if constexpr (std::is_base_of_v<engine::Object, T>)
            return ctx.Declare(TypeSlot<T>(), typeid(T), name, true,
                               [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); });
        else
            return ctx.Declare(TypeSlot<T>(), typeid(T), name, false, nullptr);
    }

    std::vector<ClassEntry> m_classes;
    std::vector<EnumEntry> m_enums;
};

} // namespace engine::lua

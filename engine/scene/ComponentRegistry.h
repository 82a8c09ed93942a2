/*
 * Describes a component class as a record of type-erased functions, so that code knowing only a
 * name or a Component reference can create, test and serialize it. Describe fills the record from
 * the template argument, Register passes it on to Add, and the Find functions and TypeOf hand back
 * pointers to stored records. Functions a class cannot support are left empty, so callers must
 * test them first.
 */
#pragma once
// Component types by name, so that templates and scenes can create them and read their fields.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/serial/FieldSerializer.h"

namespace engine {

// A declaration is enough here, since is_base_of needs only the derived class to be complete.
class Transform;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    // Empty when the class is abstract or has no default constructor.
    std::function<std::unique_ptr<Component>()> create;
    // True for subclasses as well, because it is a dynamic_cast.
    std::function<bool(const Component*)> isInstance;
    // This and readFields are both empty when the class has no VisitFields. They cast without a
    // check, so the component must really be of this type.
    std::function<void(Component&, serial::Writer&)> writeFields;
    std::function<void(Component&, serial::Reader&)> readFields;
    // Together these tell whether one registered type derives from another.
    std::function<void()> throwPointer;
    std::function<bool(const std::function<void()>&)> catchesPointer;
    FrameHooks hooks;
    bool isTransform = false;
};

class ComponentRegistry {
public:
    template <class T>
    static void Register(const std::string& name) {
        Add(Describe<T>(name));
    }
    // Builds the record without storing it.
    template <class T>
    static ComponentType Describe(const std::string& name) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        if constexpr (serial::HasVisitFields<T>::value) {
            t.writeFields = [](Component& c, serial::Writer& w) { static_cast<T&>(c).VisitFields(w); };
            t.readFields = [](Component& c, serial::Reader& r) { static_cast<T&>(c).VisitFields(r); };
        }
        // The pointer is null because only its static type matters to the catch clause.
        t.throwPointer = [] { throw static_cast<T*>(nullptr); };
        // A handler for T* also catches pointers to classes publicly derived from T, so this
        // relates two types known only at run time. A base's record answers true for a subclass's
        // thrower, and the reverse answers false.
        t.catchesPointer = [](const std::function<void()>& thrower) {
            try {
                thrower();
            } catch (T*) {
                return true;
            } catch (...) {
                return false;
            }
            return false;
        };
        t.hooks = FrameHooksOf<T>();
        t.isTransform = std::is_base_of_v<Transform, T>;
        return t;
    }
    static void Add(ComponentType type);
    static const ComponentType* Find(const std::string& name);
    static const ComponentType* Find(std::type_index type);
    // The registered type of the component's own class (or its nearest registered base).
    static const ComponentType* TypeOf(const Component& c);
    static std::string NameOf(const Component& c);
    static std::vector<std::string> Names();
};

} // namespace engine

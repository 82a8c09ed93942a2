#pragma once
// The base of everything the engine names and destroys: scene objects, components and assets.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/lua/BindFwd.h"

namespace engine {

// Shared by an object and every handle on it; turns false when the object is gone.
struct ObjectLife {
    bool alive = true;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    int GetInstanceID() const { return m_instanceId; }
    const std::shared_ptr<ObjectLife>& Life() const { return m_life; }

    // Requests destruction; scene objects and components go at the end of the frame.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    static void DestroyImmediate(Object* object);

    // True from Destroy until the object is really gone.
    bool IsDestroyRequested() const { return m_destroyRequested; }

    static void Bind(lua::ClassBuilder<Object>& c);

protected:
    // Scene objects and components override this to join the end-of-frame destroy list.
    virtual void OnDestroyRequested(float delaySeconds);
    virtual void DestroyNow();
    bool m_destroyRequested = false;

private:
    int m_instanceId;
    std::shared_ptr<ObjectLife> m_life;
};

// Thrown when code reaches through a handle whose object is gone; script bindings turn it into a Lua error.
struct NullReferenceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace engine

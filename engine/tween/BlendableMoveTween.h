#pragma once
// A relative move that adds only its own change to the position each frame, so that several of them (or other
// code moving the object meanwhile) add up instead of overwriting one another.
#include <functional>

#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

class BlendableMoveTween : public Tween {
public:
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(const Vector3&)>;

    BlendableMoveTween(Getter getter, Setter setter, const Vector3& by, float duration, bool snapping);

    const Vector3& by() const { return m_by; }

protected:
    void Apply(float eased, int loopIndex) override;
    void ReleaseCallbacks() override;

private:
    Getter m_getter;
    Setter m_setter;
    Vector3 m_by;
    Vector3 m_applied; // the share of m_by already added to the position
    bool m_snapping;
};

} // namespace engine

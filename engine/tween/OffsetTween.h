#pragma once
// A tween that wanders from its start value through a list of offsets and back: shakes and punches.
//
// The offsets are spaced evenly in (eased) time; the first and last are zero, so the value ends where it
// started. Offsets are added to a position or scale, or turn a rotation by Euler angles.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

class OffsetTween : public Tween {
public:
    enum class Mode { Add, Rotate };
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(const Vector3&)>;
    using RotationGetter = std::function<Quaternion()>;
    using RotationSetter = std::function<void(const Quaternion&)>;

    // Offsets added to a vector value.
    OffsetTween(Getter getter, Setter setter, std::vector<Vector3> offsets, float duration, bool snapping);
    // Offsets as Euler angles turning a rotation.
    OffsetTween(RotationGetter getter, RotationSetter setter, std::vector<Vector3> offsets, float duration);

    const std::vector<Vector3>& offsets() const { return m_offsets; }

    // Random offsets of a shake: vibrato per second (at least two), each turned from the opposite of the
    // previous one by up to `randomness` degrees (0 makes it go straight back and forth), scaled per axis
    // by strength and, with fadeOut, shrinking to nothing. Axes whose strength is 0 do not move.
    static std::vector<Vector3> ShakeOffsets(std::mt19937& random, float duration, const Vector3& strength,
                                             int vibrato, float randomness, bool fadeOut);
    // Offsets of a punch: out to `punch`, then back and forth past the start, shrinking to nothing;
    // elasticity (0..1) is how far each swing goes back past the start.
    static std::vector<Vector3> PunchOffsets(float duration, const Vector3& punch, int vibrato, float elasticity);

protected:
    void Startup() override;
    void Apply(float eased, int loopIndex) override;

private:
    Vector3 OffsetAt(float eased) const;

    Mode m_mode;
    Getter m_getter;
    Setter m_setter;
    RotationGetter m_rotationGetter;
    RotationSetter m_rotationSetter;
    std::vector<Vector3> m_offsets; // zero first and last
    bool m_snapping = false;
    Vector3 m_startVector;
    Quaternion m_startRotation = Quaternion::identity;
};

} // namespace engine

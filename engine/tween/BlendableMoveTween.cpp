#include "engine/tween/BlendableMoveTween.h"

#include <cmath>
#include <utility>

namespace engine {

BlendableMoveTween::BlendableMoveTween(Getter getter, Setter setter, const Vector3& by, float duration, bool snapping)
    : Tween(duration), m_getter(std::move(getter)), m_setter(std::move(setter)), m_by(by), m_snapping(snapping) {}

void BlendableMoveTween::Apply(float eased, int loopIndex) {
    if (!m_getter || !m_setter) return;
    // Incremental loops go on from where the last one ended; the other kinds start again from the start.
    float share = loopType() == LoopType::Incremental ? static_cast<float>(loopIndex) + eased : eased;
    Vector3 total = m_by * share;
    Vector3 position = m_getter() + (total - m_applied);
    m_applied = total;
    if (m_snapping) position = Vector3(std::round(position.x), std::round(position.y), std::round(position.z));
    m_setter(position);
}

void BlendableMoveTween::ReleaseCallbacks() {
    Tween::ReleaseCallbacks();
    m_getter = nullptr;
    m_setter = nullptr;
}

} // namespace engine

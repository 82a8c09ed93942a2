#pragma once
// Makes an animated copy of an object: the copy appears where the original is, shows and hides named children,
// and flies, scales and turns to a given place; later it is removed at once or flies back and is then removed.
// Every tween it runs carries one id (its instance number followed by "[CloneObject]"), so one call stops them.
//
// Only the last copy is kept: a second Clone forgets the first, which stays in the scene.
#include <functional>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

class CloneObject : public engine::Component {
public:
    using Callback = std::function<void()>;

    // What is copied; this component's own object when left empty at awake.
    engine::Ref<engine::SceneObject> target;
    // The current copy.
    engine::Ref<engine::SceneObject> clone;
    // Child paths (relative to the copy) made active, then those made inactive, in the copy.
    std::vector<std::string> displayList;
    std::vector<std::string> hideList;
    float cloneDuration = 0.2f;   // seconds of the appear tweens
    float destroyDuration = 0.2f; // seconds of the return tweens
    engine::Vector3 offset;       // added to the destination of the appear move
    engine::Vector3 scale{1.0f, 1.0f, 1.0f}; // local scale the copy goes to
    engine::Vector3 angle;        // world Euler angles the copy turns to

    void Awake() override;

    // Copies target under parent (keeping its local values) at target's world position and flies the copy to
    // worldPosition + offset; callback runs once the move is done. Answers the copy (none without a target).
    engine::SceneObject* Clone(engine::Transform* parent, const engine::Vector3& worldPosition, Callback callback);
    // Stops this component's tweens; then either flies the copy back to where it was made and removes it, or
    // removes it at once; callback runs after the removal. Without a copy only the tweens stop and callback runs.
    void DestroyClone(bool reverseBack, Callback callback);

    // The id of every tween this component runs.
    std::string TweenId() const;
    // The copy's world position, local scale and local Euler angles right after it was made.
    const engine::Vector3& originalPosition() const { return m_OriginalPosition; }
    const engine::Vector3& originalScale() const { return m_OriginalScale; }
    const engine::Vector3& originalAngle() const { return m_OriginalAngle; }

    template <class V>
    void VisitFields(V& v) {
        v("target", target);
        v("clone", clone);
        v("displayList", displayList);
        v("hideList", hideList);
        v("cloneDuration", cloneDuration);
        v("destroyDuration", destroyDuration);
        v("offset", offset);
        v("scale", scale);
        v("angle", angle);
    }
    static void Bind(engine::lua::ClassBuilder<CloneObject>& c);

private:
    void SetChildrenActive(engine::SceneObject* copy, const std::vector<std::string>& paths, bool active);
    void RemoveClone(const Callback& callback);

    engine::Vector3 m_OriginalPosition;
    engine::Vector3 m_OriginalScale;
    engine::Vector3 m_OriginalAngle;
};

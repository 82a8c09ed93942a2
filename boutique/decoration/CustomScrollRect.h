#pragma once
// The shop floor's horizontal scroll view: a press on its background raises OnClickDown (the scene resets the
// decoration tool with it), and FollowScrollViewObjects is carried along with the content each frame, so world
// objects under it scroll with the floor.
#include <functional>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ScrollRect.h"

class CustomScrollRect : public engine::ScrollRect, public engine::IPointerDownHandler {
public:
    std::function<void()> OnClickDown;
    engine::Ref<engine::Transform> FollowScrollViewObjects;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void LateUpdate() override;

    template <class V>
    void VisitFields(V& v) {
        engine::ScrollRect::VisitFields(v);
        v("FollowScrollViewObjects", FollowScrollViewObjects);
    }

    static void Bind(engine::lua::ClassBuilder<CustomScrollRect>& c);
};

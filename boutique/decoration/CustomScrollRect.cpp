/*
 * Extends the engine's scroll view with a press callback and a follower transform that copies the
 * content's world position, and offers both to scripts. Either may be left unset.
 */
#include "boutique/decoration/CustomScrollRect.h"
#include "engine/ui/EventData.h"
#include "engine/scene/SceneObject.h"
#include "engine/lua/ClassBuilder.h"

#include "engine/ui/RectTransform.h"

void CustomScrollRect::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    if (OnClickDown) OnClickDown();
}

void CustomScrollRect::LateUpdate() {
    // The base update comes first, so the follower copies the position the content has after it.
    engine::ScrollRect::LateUpdate();
    engine::Transform* follower = FollowScrollViewObjects.Get();
    engine::RectTransform* c = content.Get();
    if (follower && c) follower->SetPosition(c->position());
}

void CustomScrollRect::Bind(engine::lua::ClassBuilder<CustomScrollRect>& c) {
    c.Base<engine::ScrollRect>();
    c.Constructor([] {
        engine::SceneObject* o = engine::SceneObject::Create("CustomScrollRect");
        o->AddComponent<engine::RectTransform>();
        return o->AddComponent<CustomScrollRect>();
    });
    c.Method("OnPointerDown", [](CustomScrollRect& view, engine::PointerEventData* eventData) {
        // A script may call this without event data; the handler takes a reference, so a default
        // event stands in.
        engine::PointerEventData none;
        view.OnPointerDown(eventData ? *eventData : none);
    });
    c.Field("OnClickDown", &CustomScrollRect::OnClickDown);
    c.Field("FollowScrollViewObjects", &CustomScrollRect::FollowScrollViewObjects);
}

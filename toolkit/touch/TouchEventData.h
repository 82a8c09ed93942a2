#pragma once
// What a touch trigger reports about one pointer: where it is now, where it was at the previous event, the
// deltas and where the touch began, on screen (pixels) and in the world. A value: every callback gets its own
// copy, and the pointer record inside is a copy too, so a record kept after the finger lifted stays readable.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventData.h"

class TouchEventTrigger;

struct TouchEventData {
    static void Bind(engine::lua::ClassBuilder<TouchEventData>& c);

    engine::Vector2 screenPosition;
    engine::Vector3 worldPosition;
    engine::Vector2 lastScreenPosition;
    engine::Vector3 lastWorldPostion;
    engine::Vector2 deltaOnScreen;
    engine::Vector3 deltaInWorld;
    engine::Vector2 touchBeganPositionOnScreen;
    engine::Vector3 touchBeganPositionInWorld;
    engine::Vector3 touchBeganOffsetInWorld;
    // The event system's record of the latest press or drag, as it was then.
    engine::PointerEventData pointerEventData;
    engine::Ref<TouchEventTrigger> trigger;
};

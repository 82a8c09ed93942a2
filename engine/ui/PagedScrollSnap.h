#pragma once
// The mechanics of a scroll view that rests on whole pages: which way a released drag turns it and one frame
// of the damped glide to the chosen page, and the bookkeeping of the drag it follows. The pager itself keeps its
// pages, events and the rest of its state.
#include <optional>

#include "engine/math/Vector2.h"
#include "engine/ui/EventData.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

struct PagedScrollSnap {
    static constexpr float FLICK_PIXELS = 50;
    static constexpr float FLICK_SECONDS = 0.2f;
    // Within this distance on the scroll axis the glide lands on its page.
    static constexpr float SNAP_DISTANCE = 1;

    // A released drag, measured along the scroll axis.
    struct Release {
        float pointerTravel = 0; // from the press to the release
        float seconds = 0;       // real time since the drag began
        float contentTravel = 0; // of the content since the drag began
        float viewSize = 0;      // of the viewport
    };

    // The drag of `pager` released with `eventData`, begun at `dragStartTime` (real time) with the content at
    // `contentStart`; measured along x for a horizontal pager, else along y.
    static Release Measure(const ScrollRect& pager, const PointerEventData& eventData, float dragStartTime,
                           const Vector2& contentStart);
    // Over FLICK_PIXELS within FLICK_SECONDS.
    static bool IsFlick(const Release& release);
    // -1 for the previous page, +1 for the next, 0 to stay. A flick turns by the pointer's direction, a slower
    // drag only once the content travelled more than half the view. Moving right shows the previous page of a
    // horizontal pager; moving up shows the next page of a vertical one.
    static int Step(const Release& release, bool horizontal);

    // The drag a pager follows: one finger (or the mouse's left button) on a pager whose graphic takes pointer
    // hits. It keeps when the drag began and where the content stood then, the last drag event (a focus loss
    // ends the drag with it) and whether the pointer is still over the pager.
    struct Drag {
        float startTime = 0;
        bool active = false;
        Vector2 contentStart;
        std::optional<PointerEventData> last;
        bool pointerIn = false;

        // A press begins a drag of `pager`; false, and nothing changed, when the pager does not take it.
        bool Begin(const ScrollRect& pager, const PointerEventData& eventData);
        // The drag moves; true when the scroll view should follow it. Without `followOutside` a pointer that
        // left the pager is not followed.
        bool Move(const ScrollRect& pager, const PointerEventData& eventData, bool followOutside);
        // A release; true when it ends a drag the pager took.
        bool End(const ScrollRect& pager, const PointerEventData& eventData);
        // The application lost focus: the pointer counts as gone; answers the last drag event, to end the
        // drag with.
        std::optional<PointerEventData> LoseFocus();
    };
    // The pager's object has a UI graphic that takes pointer hits.
    static bool TakesHits(const ScrollRect& pager);

    struct Frame {
        Vector2 position;
        bool arrived = false;
    };
    // One frame of the glide from `at` to `end`: `damp` of the remaining way, or `end` itself once within
    // SNAP_DISTANCE on `axis`. The other axis glides too with `bothAxes`, else it keeps its place.
    static Frame Glide(const Vector2& at, const Vector2& end, int axis, float damp, bool bothAxes);
};

} // namespace engine

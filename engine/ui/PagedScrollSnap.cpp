/*
 * Decides how a paged scroll view follows a drag and where it comes to rest. Drag records the
 * start of a gesture, Measure turns its release into distances and a duration, Step picks the page
 * direction from them, and Glide is then run once per frame until it reports arrival. Apart from
 * Drag, nothing here keeps state between calls; the pager holds the page index and the target
 * position.
 */
#include "engine/ui/PagedScrollSnap.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Both comparisons are strict, so travel of exactly the threshold stays. The sign flips between
// the axes: moving right goes back a page, moving up goes on.
int StepPast(float travel, float threshold, bool horizontal) {
    if (travel > threshold) return horizontal ? -1 : 1;
    if (travel < -threshold) return horizontal ? 1 : -1;
    return 0;
}
} // namespace

PagedScrollSnap::Release PagedScrollSnap::Measure(const ScrollRect& pager, const PointerEventData& eventData,
                                                  float dragStartTime, const Vector2& contentStart) {
    const int axis = pager.horizontal ? 0 : 1;
    const RectTransform* view = pager.viewRect();
    return Release{
        eventData.position[axis] - eventData.pressPosition[axis],
        Time::realtimeSinceStartup() - dragStartTime,
        (pager.content ? pager.content->anchoredPosition()[axis] : 0) - contentStart[axis],
        view ? view->sizeDelta()[axis] : 0,
    };
}

bool PagedScrollSnap::IsFlick(const Release& release) {
    return std::fabs(release.pointerTravel) > FLICK_PIXELS && release.seconds < FLICK_SECONDS;
}

int PagedScrollSnap::Step(const Release& release, bool horizontal) {
    // A flick needs no further distance, so the threshold is 0: 60 pixels to the right in 0.1
    // seconds gives -1 on a horizontal pager. The same move in 0.5 seconds is judged by the
    // content, which in a view 400 wide must have moved more than 200.
    if (IsFlick(release)) return StepPast(release.pointerTravel, 0, horizontal);
    return StepPast(release.contentTravel, release.viewSize * 0.5f, horizontal);
}

PagedScrollSnap::Frame PagedScrollSnap::Glide(const Vector2& at, const Vector2& end, int axis, float damp,
                                              bool bothAxes) {
    // Written as "not farther than" so that a position gone NaN lands instead of gliding for ever.
    const bool arrived = !(std::fabs(at[axis] - end[axis]) > SNAP_DISTANCE);
    Frame frame{at, arrived};
    for (int i = 0; i < 2; ++i)
        if (i == axis || bothAxes) frame.position[i] = arrived ? end[i] : Mathf::Lerp(at[i], end[i], damp);
    return frame;
}

bool PagedScrollSnap::TakesHits(const ScrollRect& pager) {
    auto* g = pager.GetComponent<Graphic>();
    return g && g->raycastTarget();
}

bool PagedScrollSnap::Drag::Begin(const ScrollRect& pager, const PointerEventData& eventData) {
    // The refusals come before any write, so a rejected press leaves a running drag as it was.
    if (Input::touchCount() > 1 || !TakesHits(pager)) return false;
    if (eventData.button != PointerEventData::InputButton::Left) return false;
    active = pointerIn = true;
    if (pager.content) contentStart = pager.content->anchoredPosition();
    startTime = Time::realtimeSinceStartup();
    return true;
}

bool PagedScrollSnap::Drag::Move(const ScrollRect& pager, const PointerEventData& eventData, bool followOutside) {
    if (Input::touchCount() > 1) return false;
    if (!followOutside && !pointerIn) return false;
    // Kept even when the pager takes no hits, so LoseFocus can hand out the latest followed event.
    last = eventData;
    return TakesHits(pager);
}

bool PagedScrollSnap::Drag::End(const ScrollRect& pager, const PointerEventData& eventData) {
    if (!TakesHits(pager) || eventData.button != PointerEventData::InputButton::Left || !active) return false;
    active = false;
    return true;
}

std::optional<PointerEventData> PagedScrollSnap::Drag::LoseFocus() {
    // `active` stays set, so End can still close the drag with the event answered here. That event
    // is empty when no move was ever recorded.
    pointerIn = false;
    return last;
}

} // namespace engine

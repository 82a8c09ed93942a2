/*
 * Registers track entries and the animation state with the script class builder, under the same
 * names as in C++. Scripts obtain entries from the state's methods or its events and can then
 * adjust them or listen to them one by one.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/skeleton/AnimationState.h"

namespace engine::skeleton {

void TrackEntry::Bind(lua::ClassBuilder<TrackEntry>& c) {
    c.Property("animation", &TrackEntry::animation);
    c.Property("trackIndex", &TrackEntry::trackIndex);
    c.Field("loop", &TrackEntry::loop);
    c.Field("timeScale", &TrackEntry::timeScale);
    // Update reads a queued entry's delay afresh on each pass, so changing it before the entry
    // starts moves that start.
    c.Field("delay", &TrackEntry::delay);
    c.Field("trackTime", &TrackEntry::trackTime);
    c.Field("mixDuration", &TrackEntry::mixDuration);
    c.Property("animationTime", &TrackEntry::animationTime);
    c.Property("isComplete", &TrackEntry::IsComplete);
    c.Property("next", &TrackEntry::next);
    c.Event("Complete", &TrackEntry::Complete);
    c.Event("End", &TrackEntry::End);
}

void AnimationState::Bind(lua::ClassBuilder<AnimationState>& c) {
    c.Field("timeScale", &AnimationState::timeScale);
    // SetAnimation and AddAnimation each have two C++ forms, so the signature must be spelled out
    // to pick one. Scripts get the form taking an animation name, which warns and answers none for
    // an unknown name.
    c.Method("SetAnimation",
             lua::Overload<std::shared_ptr<TrackEntry>(int, const std::string&, bool)>(&AnimationState::SetAnimation));
    c.Method("AddAnimation",
             lua::Overload<std::shared_ptr<TrackEntry>(int, const std::string&, bool, float)>(&AnimationState::AddAnimation));
    c.Method("SetEmptyAnimation", &AnimationState::SetEmptyAnimation);
    c.Method("AddEmptyAnimation", &AnimationState::AddEmptyAnimation);
    c.Method("ClearTrack", &AnimationState::ClearTrack);
    c.Method("ClearTracks", &AnimationState::ClearTracks);
    c.Method("GetCurrent", &AnimationState::GetCurrent);
    c.Event("Complete", &AnimationState::Complete);
    c.Event("End", &AnimationState::End);
}

} // namespace engine::skeleton

#pragma once
// Small settings shared by the tween classes.

namespace engine {

// How a tween with several loops starts each new one.
enum class LoopType {
    Restart = 0,     // from the start value again
    Yoyo = 1,        // back and forth: every second loop plays backwards in time
    Incremental = 2, // each loop goes on from where the previous ended, by the same change
};

// How a rotation tween turns towards its end angles.
enum class RotateMode {
    Fast = 0,          // the shortest way round, never more than 180 degrees per axis
    FastBeyond360 = 1, // the Euler angles themselves are interpolated, so 720 turns twice
};

} // namespace engine

// The app root's per-frame step for screenshots. No screenshot waits for a watermark in this build, so the
// step has nothing to do.
#include "core/bridge/ZNUtils.h"

void ZNUtils::LateUpdateAppendWatermark() {}

/*
 * Exposes the trim record to Lua, with the canvas size and kept rectangle writable and the centre
 * offset computed per call.
 */
#include "packages/dynamic/TrimInfo.h"

#include "engine/lua/ClassBuilder.h"

void TrimInfo::Bind(engine::lua::ClassBuilder<TrimInfo>& c) {
    c.Constructor<>();
    c.Field("originWidth", &TrimInfo::originWidth);
    c.Field("originHeight", &TrimInfo::originHeight);
    c.Field("trimRect", &TrimInfo::trimRect);
    c.Method("GetCenterOffset", &TrimInfo::GetCenterOffset);
}

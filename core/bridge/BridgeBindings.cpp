/*
 * Adds the bridge's script classes to the list it is given, in one chained statement that
 * AddCoreClasses runs ahead of its own additions.
 */
#include "core/bridge/BridgeBindings.h"

#include "core/bridge/ZNAdUtils.h"
#include "core/bridge/ZNApplication.h"
#include "core/bridge/ZNChannelUtils.h"
#include "core/bridge/ZNSound2D.h"
#include "core/bridge/ZNUtils.h"
#include "engine/lua/ClassList.h"

void AddBridgeClasses(engine::lua::ClassList& classes) {
    classes.Add<ZNUtils>("ZNUtils")
        .Add<ZNApplication>("ZNApplication")
        .Add<ZNSound2D>("ZNSound2D")
        .Add<ZNSound2D::PlayingEffectInfo>("")
        .Add<TAVRO::ZNChannelUtils>("TAVRO.ZNChannelUtils")
        .Add<TAVRO::ZNAdUtils>("TAVRO.ZNAdUtils");
}

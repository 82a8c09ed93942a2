#pragma once
// The native bridge's classes that scripts reach, under their global names: ZNUtils, ZNApplication, ZNSound2D
// (with its effect record, unnamed), TAVRO.ZNChannelUtils and TAVRO.ZNAdUtils.
namespace engine::lua {
class ClassList;
}

void AddBridgeClasses(engine::lua::ClassList& classes);

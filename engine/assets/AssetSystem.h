#pragma once
// Joins the asset layer to a runtime: object templates as an asset kind, asynchronous loads polled each
// frame, scenes found in loaded bundles, and asset references resolved from the built-in resources.
namespace engine {
class Runtime;
void InstallAssetSystem(Runtime& runtime);
} // namespace engine

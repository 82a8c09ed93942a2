#pragma once
// Where a load front-end looks for an asset or a scene.
enum class LoadPatternEnum {
    Bundle = 0,    // the package bundles only
    Original = 1,  // the app's built-in resources and scenes only
    Streaming = 2, // no source at all
    All = 3,       // the package bundles first, then the built-in ones
};

// True when the pattern looks in the package bundles.
inline bool UsesBundles(LoadPatternEnum p) { return p == LoadPatternEnum::Bundle || p == LoadPatternEnum::All; }
// True when the pattern looks in the app's built-in resources or scenes.
inline bool UsesBuiltIn(LoadPatternEnum p) { return p == LoadPatternEnum::Original || p == LoadPatternEnum::All; }

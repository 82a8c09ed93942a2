#pragma once
// The drawing kernel of the scratch trails' shader "KXShader/Scratch": vertex-coloured triangles over the
// target (straight alpha).
class KXScratchKernel {
public:
    static constexpr const char* SHADER = "KXShader/Scratch";
    static void Register();
};

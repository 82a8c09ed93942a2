#include "toolkit/paint/KXScratchKernel.h"

#include "engine/render/ShaderKernelRegistry.h"

// Vertex colour times the material colour (white: the trails' material sets none) over the target, in the
// rasteriser's own loop.
void KXScratchKernel::Register() { engine::ShaderKernelRegistry::Register(SHADER, engine::ShaderKernelKind::Colored); }

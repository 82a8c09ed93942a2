#include "toolkit/paint/KXScratchKernel.h"

#include "engine/render/Blend.h"
#include "engine/render/ShaderKernelRegistry.h"

void KXScratchKernel::Register() {
    engine::ShaderKernelRegistry::Register(SHADER, [](const engine::ShaderFragment& f) {
        return engine::Blend::SourceOver(f.vertexColor, f.destination);
    });
}

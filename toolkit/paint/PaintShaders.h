#pragma once
// The app's painting shaders, drawn on the CPU: a kernel per shader name for the whole process and, per run, a
// shader object of the same name declaring the properties the kernel reads, so that materials made from the
// name draw with the kernel.
#include <memory>
#include <string>

namespace engine {
class Shader;
}

class PaintShaders {
public:
    static constexpr const char* DRAW = "Paint/Draw";               // stamp tinted, over the target
    static constexpr const char* ERASE = "Paint/Erase";             // remove the target's paint under the stamp
    static constexpr const char* SCRATCH = "Paint/Scratch";         // coverage x revealed picture x colour, replacing
    static constexpr const char* CANVAS = "Paint/Canvas";           // canvas with temp over it, by blend factors
    static constexpr const char* COVER_TEXTURE = "Paint/CoverTexture"; // tinted copy, replacing
    static constexpr const char* DRAW_TEXTURE = "KXShader/Draw Texture"; // brush tinted by the material colour
    static constexpr const char* COVER_DEST = "KXShader/CoverDest";      // the material colour, replacing

    // The seven kernels; once per process is enough, again is harmless.
    static void RegisterKernels();
    // The run's shader of that name; one of the seven is declared for the run when the assets brought none.
    static std::shared_ptr<engine::Shader> Find(const std::string& name);
};

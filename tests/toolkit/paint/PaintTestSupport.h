#pragma once
// The paint tests' world: the touch fixture's screen and orthographic main camera, the sample's built-in
// resources, the painting kernels, and small solid pictures to stamp with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/RenderTexture.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/paint/PaintShaders.h"

namespace painttest {

using namespace engine;

inline std::filesystem::path SampleResources() {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    const std::filesystem::path base =
        root ? std::filesystem::path(root)
             : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    return base / "sample" / "resources";
}

// A picture of one colour; point filtered so that stamps end on whole pixels.
inline std::shared_ptr<Texture2D> Solid(int w, int h, const Color& c, const std::string& name = "solid") {
    auto t = std::make_shared<Texture2D>(w, h);
    t->name = name;
    t->SetPixels(std::vector<Color>(static_cast<std::size_t>(w) * h, c));
    t->Apply();
    t->filterMode = FilterMode::Point;
    t->wrapMode = TextureWrapMode::Clamp;
    return t;
}

inline ::testing::AssertionResult Near(const Color& actual, const Color& expected, float tolerance = 1.5f / 255) {
    auto off = [&](float a, float b) { return !(std::fabs(a - b) <= tolerance); };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) || off(actual.a, expected.a))
        return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                             << actual.a << ") is not (" << expected.r << ", " << expected.g << ", "
                                             << expected.b << ", " << expected.a << ")";
    return ::testing::AssertionSuccess();
}

class PaintFixture : public touchtest::TouchFixture {
protected:
    PaintFixture() {
        PaintShaders::RegisterKernels();
        Resources::SetRoot(SampleResources());
    }
};

} // namespace painttest

// Shaders that draw as a built-in kind under their own name.
#include <gtest/gtest.h>

#include "engine/render/ShaderKernelRegistry.h"

namespace {

using engine::ShaderKernelKind;
using engine::ShaderKernelRegistry;

TEST(ShaderKernelKind, AShaderNameTakesABuiltInKind) {
    ShaderKernelRegistry::Register("Test/AsColour", ShaderKernelKind::Colored);
    auto kernel = ShaderKernelRegistry::Find("Test/AsColour");
    // Stops before the kernel is dereferenced below.
    ASSERT_TRUE(kernel);
    EXPECT_EQ(kernel->name, "Test/AsColour");
    EXPECT_EQ(kernel->kind, ShaderKernelKind::Colored);
    ShaderKernelRegistry::Register("Test/AsColour", ShaderKernelKind::Copy);
    // Looked up again by name, because the check is on what the registry now holds, not on the
    // kernel found earlier.
    EXPECT_EQ(ShaderKernelRegistry::Find("Test/AsColour")->kind, ShaderKernelKind::Copy) << "replaced";

    ShaderKernelRegistry::Register("Test/NoFunction", ShaderKernelKind::Custom);
    EXPECT_FALSE(ShaderKernelRegistry::Has("Test/NoFunction")) << "a custom kind needs its function";
    // Registration goes through static calls, so the name is removed here rather than left for
    // other tests.
    ShaderKernelRegistry::Unregister("Test/AsColour");
    EXPECT_FALSE(ShaderKernelRegistry::Has("Test/AsColour"));
}

} // namespace

// The device information: read from this machine and the software renderer, and set per run by tests.
#include <gtest/gtest.h>

#include "engine/assets/Texture2D.h"
#include "engine/render/SystemInfo.h"
#include "engine/runtime/Runtime.h"

namespace {

TEST(SystemInfoTest, TheMachineAndTheRendererDescribeThemselves) {
    const engine::SystemInfo info = engine::SystemInfo::FromMachine();
    EXPECT_FALSE(info.deviceModel.empty());
    EXPECT_EQ(info.operatingSystem.rfind("Linux", 0), 0u) << info.operatingSystem;
    EXPECT_GT(info.systemMemorySize, 0);
    EXPECT_FALSE(info.processorType.empty());
    EXPECT_EQ(info.maxTextureSize, 16384);
    // Every pixel layout the texture type knows, and nothing else.
    for (int f = 0; f <= info.lastTextureFormat + 1; ++f) {
        const bool known = f == static_cast<int>(engine::TextureFormat::Alpha8) ||
                           f == static_cast<int>(engine::TextureFormat::RGB24) ||
                           f == static_cast<int>(engine::TextureFormat::RGBA32) ||
                           f == static_cast<int>(engine::TextureFormat::ARGB32);
        EXPECT_EQ(info.SupportsTextureFormat(f), known) << f;
    }
}

TEST(SystemInfoTest, ARunsRecordIsSetByTestsAndANewRunReadsTheMachineAgain) {
    {
        engine::Runtime rt;
        engine::SystemInfo::Of().deviceModel = "Tablet 7";
        EXPECT_EQ(engine::SystemInfo::Of().deviceModel, "Tablet 7");
    }
    engine::Runtime rt;
    EXPECT_EQ(engine::SystemInfo::Of().deviceModel, engine::SystemInfo::FromMachine().deviceModel);
}

} // namespace

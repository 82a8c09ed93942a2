#pragma once
// A runtime whose built-in resources hold pictures as text assets under "Assets/Resources/pics/", served
// by the original-resources load pattern, and a way to run frames until the texture cache's release pass
// has been through every entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ImageCodec.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/runtime/Runtime.h"
#include "engine/setup/EngineSetup.h"
#include "packages/PackageBindings.h"
#include "packages/dynamic/DynamicAssetManager.h"
#include "packages/loading/LoadPatterns.h"
#include "packages/loading/ResourcesManager.h"
#include "tests/support/LogCapture.h"

namespace dynamic_test {

// A width x height picture, every pixel the same colour.
inline std::string Png(int width, int height, std::uint8_t red = 200) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = red;
        rgba[i + 1] = 10;
        rgba[i + 2] = 20;
        rgba[i + 3] = 255;
    }
    return engine::ImageCodec::EncodePng(rgba.data(), width, height).value_or("");
}

// The asset path of a registered picture.
inline std::string Pic(const std::string& name) { return "Assets/Resources/pics/" + name + ".bytes"; }

class DynamicFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineSetupOptions setup;
        setup.openPreferences = false;
        engine::InstallEngine(runtime, setup);
        RegisterPackageTypes();
        ResourcesManager::SetLoadPattern(std::make_shared<OriginalResourcesLoadPattern>());
        AddPicture("wide", Png(200, 100));
        AddPicture("small", Png(16, 16));
        AddPicture("dot", Png(2, 2));
        AddPicture("other", Png(150, 40, 90));
        engine::Resources::Register("pics/broken", std::make_shared<engine::TextAsset>("broken", "not a picture"));
    }

    static void AddPicture(const std::string& name, const std::string& png) {
        engine::Resources::Register("pics/" + name, std::make_shared<engine::TextAsset>(name, png));
    }

    DynamicAssetManager& Manager() { return *DynamicAssetManager::Instance(); }
    DynamicAssetManager::TextureInfo* Entry(const std::string& name, bool writable = false) {
        return Manager().mCached.Find(DynamicAssetManager::Key(Pic(name), writable));
    }
    int Count(const std::string& name, bool writable = false) {
        DynamicAssetManager::TextureInfo* e = Entry(name, writable);
        return e ? e->count : -1;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime.Step(1.0f / 60);
    }
    // Long enough for one whole release pass over a few entries: two one-second waits and a frame each.
    void RunReleasePass() { Step(60 * 5); }

    engine::Runtime runtime;
    test_support::LogCapture log;
};

} // namespace dynamic_test

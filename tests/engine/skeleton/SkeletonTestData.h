#pragma once
// A small skeleton built in code: a root bone with an arm bone (10 units right, turned a quarter), a "body"
// slot on the root and a "hat" slot on the arm, a default skin and the skins "red" (its own hat) and "blue"
// (its own body), an atlas page of 64 x 32 pixels with four regions.
#include <memory>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonData.h"

namespace skeleton_test {

using namespace engine::skeleton;

inline std::shared_ptr<AtlasRegion> MakeRegion(const std::shared_ptr<AtlasPage>& page, const std::string& name, int x, int y,
                                               int w, int h) {
    auto r = std::make_shared<AtlasRegion>();
    r->page = page;
    r->name = name;
    r->x = x;
    r->y = y;
    r->width = r->originalWidth = w;
    r->height = r->originalHeight = h;
    r->ComputeUVs();
    return r;
}

inline std::shared_ptr<RegionAttachment> MakeRegionAttachment(const std::shared_ptr<AtlasRegion>& region, float w, float h) {
    auto a = std::make_shared<RegionAttachment>(region->name);
    a->path = region->name;
    a->width = w;
    a->height = h;
    a->SetRegion(region);
    a->UpdateOffset();
    return a;
}

struct TestSkeleton {
    std::shared_ptr<Atlas> atlas = std::make_shared<Atlas>();
    std::shared_ptr<SkeletonData> data = std::make_shared<SkeletonData>();
};

inline TestSkeleton MakeTestSkeleton() {
    TestSkeleton t;
    auto page = std::make_shared<AtlasPage>();
    page->name = "test.png";
    page->width = 64;
    page->height = 32;
    t.atlas->pages.push_back(page);
    for (auto [name, x] : {std::pair{"body", 0}, {"hat", 16}, {"hat-red", 32}, {"body-blue", 48}})
        t.atlas->regions.push_back(MakeRegion(page, name, x, 0, 16, 16));

    auto& d = *t.data;
    d.name = "test";
    d.bones.push_back({0, "root", -1, 0, 0, 0, 0, 1, 1});
    d.bones.push_back({1, "arm", 0, 5, 10, 0, 90, 1, 1});
    d.slots.push_back({0, "body", 0, "body"});
    d.slots.push_back({1, "hat", 1, "hat"});
    auto def = std::make_shared<Skin>("default");
    def->SetAttachment(0, "body", MakeRegionAttachment(t.atlas->FindRegion("body"), 4, 4));
    def->SetAttachment(1, "hat", MakeRegionAttachment(t.atlas->FindRegion("hat"), 2, 2));
    auto red = std::make_shared<Skin>("red");
    red->SetAttachment(1, "hat", MakeRegionAttachment(t.atlas->FindRegion("hat-red"), 2, 2));
    auto blue = std::make_shared<Skin>("blue");
    blue->SetAttachment(0, "body", MakeRegionAttachment(t.atlas->FindRegion("body-blue"), 4, 4));
    d.skins = {def, red, blue};

    // "wave": the arm turns 90 degrees more over one second. "walk": the root moves 10 right and grows to
    // twice its size over two seconds. "blink": the hat goes at 0.5 seconds and comes back at 1.
    auto wave = std::make_shared<Animation>("wave", 1.0f);
    wave->timelines.push_back({TimelineType::Rotate, 1, {0, 1}, {0, 90}, {}});
    auto walk = std::make_shared<Animation>("walk", 2.0f);
    walk->timelines.push_back({TimelineType::Translate, 0, {0, 2}, {0, 0, 10, 0}, {}});
    walk->timelines.push_back({TimelineType::Scale, 0, {0, 2}, {1, 1, 2, 2}, {}});
    auto blink = std::make_shared<Animation>("blink", 1.0f);
    blink->timelines.push_back({TimelineType::Attachment, 1, {0, 0.5f, 1}, {}, {"hat", "", "hat"}});
    d.animations = {wave, walk, blink};
    return t;
}

} // namespace skeleton_test

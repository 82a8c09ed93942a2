// The cross-fading icon: its material's values over the changes, the pictures it releases and the "new" badge.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "shell/promotion/IconScript.h"
#include "tests/shell/promotion/MoreGameTestSupport.h"

namespace {

using namespace moregame_test;
using MoreGame::DisplayModel;
using MoreGame::IconScript;

class IconScriptTest : public MoreGameFixture {
protected:
    IconScriptTest() {
        SceneObject* o = SceneObject::Create("Icon");
        o->SetParent(canvas->gameObject(), false);
        o->AddComponent<RectTransform>();
        image = o->AddComponent<RawImage>();
        SceneObject* badge = SceneObject::Create("New");
        badge->SetParent(o, false);
        badge->AddComponent<RectTransform>();
        icon = o->AddComponent<IconScript>();
        icon->newIcon = Ref<Image>(badge->AddComponent<Image>());
        defaultIcon = std::make_shared<Texture2D>(8, 8);
        defaultIcon->name = "default";
    }
    // Each call hands out a new picture, named unless the name is to be empty.
    void Supply() {
        icon->SetAction(
            [this]() -> std::shared_ptr<DisplayModel> {
                auto m = std::make_shared<DisplayModel>();
                auto t = std::make_shared<Texture2D>(8, 8);
                t->name = nameless ? "" : "app" + std::to_string(handedOut.size());
                m->icon = t;
                m->isNew = handedOut.size() % 2 == 1;
                handedOut.push_back(t);
                return m;
            },
            defaultIcon);
    }
    // Frames until the supplier has been asked count times; the frames it took.
    int FramesUntilAsked(std::size_t count) {
        int frames = 0;
        while (handedOut.size() < count && frames < 400) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    std::shared_ptr<Texture> Property(const char* name) const { return icon->mMat->GetTexture(name); }

    RawImage* image = nullptr;
    IconScript* icon = nullptr;
    std::shared_ptr<Texture2D> defaultIcon;
    std::vector<std::shared_ptr<Texture2D>> handedOut;
    bool nameless = false;
};

TEST_F(IconScriptTest, FadesFromPictureToPictureEveryThreeSeconds) {
    Supply();
    EXPECT_EQ(image->texture(), defaultIcon);

    EXPECT_EQ(FramesUntilAsked(1), 1); // the first change is due at once
    ASSERT_TRUE(icon->mMat);
    EXPECT_EQ(image->material(), icon->mMat);
    EXPECT_NE(icon->mMat, Graphic::defaultGraphicMaterial()); // its own copy
    EXPECT_EQ(Property("_MainTex"), defaultIcon);
    EXPECT_EQ(Property("_ToTex"), handedOut[0]);
    EXPECT_EQ(image->texture(), defaultIcon);
    EXPECT_EQ(icon->mMat->GetFloat("_Progress"), 0);
    Frames(30);
    EXPECT_NEAR(icon->mMat->GetFloat("_Progress"), 30.0f / 60, 1e-4); // seconds since the change
    EXPECT_TRUE(icon->newIcon->gameObject()->activeSelf() == false);

    const int period = FramesUntilAsked(2) + 30;
    EXPECT_GE(period, 180);
    EXPECT_LE(period, 182);
    EXPECT_EQ(Property("_MainTex"), handedOut[0]);
    EXPECT_EQ(Property("_ToTex"), handedOut[1]);
    EXPECT_EQ(image->texture(), handedOut[0]);
    EXPECT_EQ(icon->mMat->GetFloat("_Progress"), 0);
    EXPECT_TRUE(icon->newIcon->gameObject()->activeSelf());
    EXPECT_TRUE(defaultIcon->Life()->alive); // the default picture is built-in: unloaded, never destroyed

    FramesUntilAsked(3);
    EXPECT_FALSE(handedOut[0]->Life()->alive); // a handed-out picture faded from is released
    EXPECT_TRUE(handedOut[1]->Life()->alive);
    EXPECT_EQ(Property("_MainTex"), handedOut[1]);
    EXPECT_EQ(Property("_ToTex"), handedOut[2]);
}

TEST_F(IconScriptTest, APictureWithoutANameChangesNothing) {
    nameless = true;
    Supply();
    FramesUntilAsked(1);
    EXPECT_FALSE(icon->mMat);
    EXPECT_FALSE(icon->targetTex);
    EXPECT_EQ(image->texture(), defaultIcon);
    icon->OnClicked(); // asks the supplier and drops its answer
    EXPECT_EQ(handedOut.size(), 2u);
    EXPECT_FALSE(icon->targetTex);
}

} // namespace

// The panel base on the simulated clock: the opening and closing timeline, the close button, the one-shot sounds.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "shell/panels/BasePanel.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;

// Writes down the virtual steps the base runs, and what the mask showed at each.
class ProbePanel : public BasePanel {
public:
    std::vector<std::string>* notes = nullptr;

protected:
    engine::Routine DoBtnActions() override {
        Note("buttons begin");
        engine::Routine base = BasePanel::DoBtnActions();
        co_await std::move(base);
        Note("buttons end");
    }
    void OnOpenReady() override { Note(std::string("ready, mask ") + (maskLayer->gameObject()->activeSelf() ? "on" : "off")); }

private:
    void Note(const std::string& what) {
        if (notes) notes->push_back(what);
    }
};

class BasePanelTest : public PanelFixture {
protected:
    // A stretched panel under the canvas with a 400 x 300 body, a mask, an audio source and a close button.
    ProbePanel* MakePanel() {
        SceneObject* root = SceneObject::Create("Probe");
        root->SetParent(canvas->gameObject(), false);
        auto* rect = root->AddComponent<RectTransform>();
        rect->SetAnchorMin(Vector2(0, 0));
        rect->SetAnchorMax(Vector2(1, 1));
        rect->SetSizeDelta(Vector2(0, 0));
        root->AddComponent<AudioSource>()->SetPlayOnAwake(false);
        auto* panel = root->AddComponent<ProbePanel>();
        panel->notes = &notes;
        panel->container = Ref<RectTransform>(Child(root, "Container", Vector2(400, 300)));
        panel->maskLayer = Ref<RectTransform>(Child(root, "Mask", Vector2(0, 0)));
        RectTransform* close = Child(panel->container->gameObject(), "CloseBtn", Vector2(40, 40));
        panel->closeBtn = Ref<Graphic>(close->gameObject()->AddComponent<Image>());
        panel->OnOpened.Add([this] { notes.push_back("opened"); });
        panel->OnClosed.Add([this, panel] {
            // The panel and its fields are still there when its handlers run.
            notes.push_back(std::string("closed, container ") + (panel->container ? "readable" : "gone"));
        });
        return panel;
    }
    static RectTransform* Child(SceneObject* parent, const std::string& name, Vector2 size) {
        SceneObject* o = SceneObject::Create(name);
        o->SetParent(parent, false);
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        return rect;
    }
    // An origin at the bottom left of the screen.
    Transform* MakeOrigin() {
        SceneObject* o = SceneObject::Create("Origin");
        o->SetParent(canvas->gameObject(), false);
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetAnchoredPosition(Vector2(-700, -400));
        return rect;
    }
    static std::string ClipName(BasePanel* panel) {
        AudioSource* source = panel->mAudioSource();
        return source && source->clip() ? source->clip()->name : "";
    }
    static float Scale(BasePanel* panel) { return panel->container->localScale().x; }
    static bool MaskOn(BasePanel* panel) { return panel->maskLayer->gameObject()->activeSelf(); }

    std::vector<std::string> notes;
};

struct TimelineCase {
    const char* name;
    bool withOrigin;
};

class PanelTimeline : public BasePanelTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(PanelTimeline, OpensGrowsFromTheOriginAndClosesOnceThenGoes) {
    const bool withOrigin = GetParam().withOrigin;
    ProbePanel* panel = MakePanel();
    Transform* origin = withOrigin ? MakeOrigin() : nullptr;
    panel->mOrigin = Ref<Transform>(origin);
    const Vector2 placed = panel->mRectTransform()->anchoredPosition();
    panel->Open(origin);

    // 0 s: mask on, body at scale 0, OnOpened, "popup"; with an origin the panel starts where the origin is.
    EXPECT_TRUE(MaskOn(panel));
    EXPECT_FLOAT_EQ(Scale(panel), 0.0f);
    EXPECT_EQ(notes, std::vector<std::string>{"opened"});
    EXPECT_EQ(ClipName(panel), "popup");
    EXPECT_TRUE(panel->mAudioSource()->isPlaying());
    if (withOrigin) {
        EXPECT_LT((panel->mRectTransform()->position() - origin->position()).Magnitude(), 0.01f);
    }

    // Table: time in frames of 1/60 s -> what holds then.
    struct Row {
        int frame;
        float scale;           // the body's scale, or -1 when not checked
        bool mask;             // the mask's state
        std::size_t noteCount; // notes written by then
    };
    const Row rows[] = {
        {15, -1, true, 1},  // half way: still growing, mask on
        {30, 1, true, 1},   // 0.5 s: full scale; the routine learns of it on the next frame
        {31, 1, true, 2},   // DoBtnActions begins
        {40, 1, false, 4},  // it ended, then OnOpenReady with the mask still on, then the mask off
    };
    int frame = 0;
    for (const Row& row : rows) {
        Frames(row.frame - frame);
        frame = row.frame;
        SCOPED_TRACE("frame " + std::to_string(row.frame));
        if (row.scale >= 0) {
            EXPECT_NEAR(Scale(panel), row.scale, 1e-4f);
        } else {
            EXPECT_GT(Scale(panel), 0.5f); // OutBack is past most of the way at half time
        }
        EXPECT_EQ(MaskOn(panel), row.mask);
        EXPECT_EQ(notes.size(), row.noteCount);
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"opened", "buttons begin", "buttons end", "ready, mask on"}));
    const Vector2 anchored = panel->mRectTransform()->anchoredPosition();
    if (withOrigin) {
        EXPECT_LT((anchored - Vector2(0, 20)).Magnitude(), 1e-3f);
    } else {
        EXPECT_EQ(anchored, placed);
    }

    // Closing: mask on, 0.2 s of shrinking (back to the origin when there is one), OnClosed, gone at frame end.
    Ref<SceneObject> object(panel->gameObject());
    EXPECT_TRUE(panel->Close().IsValid());
    EXPECT_TRUE(MaskOn(panel));
    EXPECT_FALSE(panel->Close().IsValid()); // a second close is ignored
    Frames(12);
    EXPECT_NEAR(Scale(panel), 0.0f, 1e-4f);
    if (withOrigin) {
        EXPECT_LT((panel->container->position() - origin->position()).Magnitude(), 0.01f);
    }
    for (int i = 0; i < 3 && object; ++i) Frames(1);
    EXPECT_FALSE(object) << "the panel object is destroyed at the end of the frame that raised OnClosed";
    EXPECT_EQ(notes.back(), "closed, container readable");
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "closed, container readable"), 1);
}

INSTANTIATE_TEST_SUITE_P(Origins, PanelTimeline,
                         ::testing::Values(TimelineCase{"WithoutOrigin", false}, TimelineCase{"WithOrigin", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasePanelTest, OnClosedAndTheDestroyComeInTheSameFrame) {
    ProbePanel* panel = MakePanel();
    Ref<SceneObject> object(panel->gameObject());
    bool aliveWhenClosed = false;
    panel->OnClosed.Add([&] { aliveWhenClosed = bool(object); });
    panel->Close();
    int frames = 0;
    while (object && frames < 30) {
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(aliveWhenClosed);
    EXPECT_FALSE(object);
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 14);
}

TEST_F(BasePanelTest, CloseButtonPlaysCloseShakesAndShrinksToTheOrigin) {
    ProbePanel* panel = MakePanel();
    Transform* origin = MakeOrigin();
    panel->mOrigin = Ref<Transform>(origin);
    Frames(1); // the start-up routine wires the close button
    Tap(panel->closeBtn.Get());
    EXPECT_EQ(ClipName(panel), "close"); // the close routine's "popup" was dropped: "close" still plays
    EXPECT_TRUE(panel->isClosing());
    EXPECT_TRUE(Tweens::IsTweening(panel->closeBtn->transform())); // the shake
    Tap(panel->closeBtn.Get()); // the settings panel's button reaches a second close path: ignored
    Ref<SceneObject> object(panel->gameObject());
    Frames(16);
    EXPECT_FALSE(object);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "closed, container readable"), 1);
}

TEST_F(BasePanelTest, CloseWhileOpeningStopsTheOpening) {
    ProbePanel* panel = MakePanel();
    panel->Open(nullptr);
    Frames(10);
    panel->Close();
    Frames(20);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "ready, mask on"), 0);
    EXPECT_EQ(notes.back(), "closed, container readable");
}

TEST_F(BasePanelTest, SoundsPlayOnlyOnAnIdleSourceAndReleaseTheEarlierClip) {
    ProbePanel* panel = MakePanel();
    AudioSource* source = panel->mAudioSource();

    panel->PlaySound("close"); // idle: plays
    EXPECT_TRUE(source->isPlaying());
    std::weak_ptr<AudioClip> first = source->clip();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock()->name, "close");

    Frames(2);
    panel->PlaySound("button"); // playing: dropped, the clip kept
    EXPECT_EQ(ClipName(panel), "close");
    EXPECT_FALSE(first.expired());

    Frames(20); // "close" is 0.15 s long
    ASSERT_FALSE(source->isPlaying());
    panel->PlaySound("button"); // ended: the new clip plays and the earlier one is unloaded
    EXPECT_EQ(ClipName(panel), "button");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(first.expired());

    Frames(20);
    panel->PlaySound("no such clip"); // nothing to play: the source stays silent
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(BasePanelTest, APanelWithoutAudioSourceIsSilentAndWithoutCloseButtonStillCloses) {
    ProbePanel* panel = MakePanel();
    Object::DestroyImmediate(panel->mAudioSource());
    Object::DestroyImmediate(panel->closeBtn->gameObject());
    panel->PlaySound("popup");
    EXPECT_EQ(panel->mAudioSource(), nullptr);
    Ref<SceneObject> object(panel->gameObject());
    Frames(2);
    panel->Close();
    Frames(15);
    EXPECT_FALSE(object);
}

} // namespace

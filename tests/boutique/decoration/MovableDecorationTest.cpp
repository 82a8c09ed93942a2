// Movable decorations on a real shop floor with fed touches: the drag test, legal and illegal drops, edge
// scrolling, the tool's lock for a new decoration, deletion, depth scaling and the in-view picture loading.
#include <string>

#include "tests/boutique/decoration/ShopFloorFixture.h"

namespace {

using namespace shopfloortest;
using Status = MovableDecoration::ELoadSpriteStatus;

// The tests feed touches in world positions, run frames and then look at the decoration, its
// record, the tool and the model together.
class MovableDecorationTest : public ShopFloorFixture {
protected:
    void SetUp() override {
        MakeScene();
        ASSERT_NE(Tool(), nullptr);
    }
    // Places a saved decoration, unlocks it so that it takes touches, and runs a frame before any
    // input is fed.
    MovableDecoration* Operable(Vector3 local) {
        MovableDecoration* d = PlaceSaved(local);
        d->Unlock();
        Frame();
        return d;
    }
    static Vector3 Local(MovableDecoration* d) { return d->transform()->localPosition(); }
};

TEST_F(MovableDecorationTest, APressNearThePictureOriginNeverDragsAFartherOneDragsAtTheFirstMove) {
    // The distance from the picture's origin at the press decides, not the length of the movement:
    // both cases move by the same 2 units.
    const struct {
        float pressOffset;
        bool drags;
    } cases[] = {{0.05f, false}, {0.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressOffset);
        MovableDecoration* d = Operable(Vector3(0, 0, 0));
        // The grip is kept while dragging. Pressed at 0.5 and let go at 2.5, the decoration ends
        // at 2 and does not jump to the finger.
        Drag(Vector3(c.pressOffset, 0, 0), {Vector3(c.pressOffset + 1, 0, 0), Vector3(c.pressOffset + 2, 0, 0)});
        Frame();
        EXPECT_NEAR(Local(d).x, c.drags ? 2.0f : 0.0f, 1e-4f);
        EXPECT_EQ(Tool()->Target.Get(), d) << "a press selects either way";
        EXPECT_TRUE(d->IsSetted);
        // Removed at once, so that the next case, placed on the same spot, does not share its
        // press with this one.
        Object::DestroyImmediate(d->gameObject());
    }
}

// Two drops of one decoration: the illegal one must leave the record and its text alone, the legal
// one must change both, while the model's table catches up only on saving.
TEST_F(MovableDecorationTest, AnIllegalDropSpringsBackAndALegalOneRebuildsTheRecord) {
    GameDataManager* model = GameDataManager::Instance();
    model->IsDecorating = true;
    MovableDecoration* d = Operable(Vector3(0, 0, 0));
    model->AddMovableDecoration(d);
    // Kept as a copy because the record's own text is rebuilt by the legal drop, and the table has
    // to be searched under the old one.
    const std::string oldText = d->MovableDecorationData->Pref;

    // Up to y 3: the marker's top (3) is above the area's top (2).
    Drag(Vector3(0.5f, 0, 0), {Vector3(0.5f, 1.5f, 0), Vector3(0.5f, 3, 0)});
    EXPECT_FALSE(d->IsLegal);
    EXPECT_TRUE(d->IndicationDisable->enabled());
    EXPECT_FALSE(d->CanBeOperated) << "touches are off while it springs back";
    EXPECT_EQ(d->MovableDecorationData->Pref, oldText);
    // Enough frames for the movement back to finish; only then is the decoration open to touches
    // again.
    for (int i = 0; i < 31; ++i) Frame();
    EXPECT_NEAR(Local(d).y, 0.0f, 1e-4f);
    EXPECT_NEAR(Local(d).x, 0.0f, 1e-4f);
    EXPECT_TRUE(d->CanBeOperated);
    EXPECT_TRUE(d->IsSetted);
    EXPECT_EQ(d->MovableDecorationData->LocalPosition, Vector3(0, 0, 0));

    // Up to y 1: legal. The record follows, the model still keys the old text until it saves.
    Drag(Vector3(0.5f, 0, 0), {Vector3(0.5f, 1, 0)});
    Frame();
    EXPECT_TRUE(d->IsLegal);
    EXPECT_NEAR(d->MovableDecorationData->LocalPosition.y, 1.0f, 1e-4f);
    EXPECT_NE(d->MovableDecorationData->Pref, oldText);
    // The table is keyed by the record's text, so a changed text means a new key. Both lookups
    // after the save are needed to show that the entry was moved and not just added a second time.
    GameDataManager::RecordTable* table = model->TableOf(GameDataManager::EDecorationType::MovableDecoration);
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->Get(oldText), nullptr);
    model->SaveDecorationData();
    EXPECT_EQ(table->Get(oldText), nullptr);
    EXPECT_NE(table->Get(d->MovableDecorationData->Pref), nullptr);

    // Depth: 0.1 smaller per unit up, z = y.
    EXPECT_NEAR(d->transform()->localScale().x, 0.9f, 1e-4f);
    EXPECT_NEAR(Local(d).z, Local(d).y, 1e-4f);
}

TEST_F(MovableDecorationTest, DraggingAgainstTheLeftSideScrollsTheFloorByOneStepAndHoldsTheLimit) {
    // Half of the 2000 wide content less the edge margin: 1000 - 384 = 616.
    const float limit = 2000 * 0.5f - MovableDecoration::CONTENT_EDGE_MARGIN; // 616
    // Starting one short of the limit makes the first step overshoot: 615 goes to 620, and the
    // next frame brings it back to 616.
    content->SetAnchoredPosition(Vector2(limit - 1, 0));
    MovableDecoration* d = Operable(Vector3(0, 0, 0));
    // The touch is fed by hand here because it must stay down, without a release, while several
    // frames pass.
    InputSimulator::PressTouch(0, Screen(Vector3(0.5f, 0, 0)));
    Frame();
    InputSimulator::MoveTouch(0, Screen(Vector3(-3, 0, 0)));
    Frame();
    InputSimulator::MoveTouch(0, Screen(Vector3(-7, 0, 0))); // the left edge at -8.5, past the side at -8
    std::vector<float> contentX;
    // The position is recorded for each frame, and the first value other than 615 is looked for
    // afterwards, so the test does not depend on which frame the scrolling starts in.
    for (int i = 0; i < 4; ++i) {
        Frame();
        contentX.push_back(content->anchoredPosition().x);
    }
    // Once past the side: limit + 4, then back on the limit, and there it stays.
    auto first = std::find_if(contentX.begin(), contentX.end(), [&](float x) { return x != limit - 1; });
    ASSERT_NE(first, contentX.end());
    EXPECT_FLOAT_EQ(*first, limit + 4);
    // Guards the read of the following value, in case the first change came in the last recorded
    // frame.
    ASSERT_NE(first + 1, contentX.end());
    EXPECT_FLOAT_EQ(*(first + 1), limit);
    EXPECT_FLOAT_EQ(contentX.back(), limit);
    // SpriteLeft is in the decoration's own space, so it has to go through the transform before it
    // can be compared with the side at world x -8.
    EXPECT_NEAR(d->transform()->TransformPoint(d->MovableDecorationData->SpriteLeft).x, -8.0f, 1e-3f)
        << "the edge sits on the side";
    InputSimulator::ReleaseTouch(0, Screen(Vector3(-7, 0, 0)));
    Frame();
}

// The lock keeps the player on the new decoration until it has a legal place; the same tap on the
// saved one is tried before and after that.
TEST_F(MovableDecorationTest, ANewDecorationOnAnIllegalPlaceKeepsTheToolUntilItStandsLegally) {
    MovableDecoration* saved = Operable(Vector3(4, 0, 0));
    MovableDecoration* fresh = MakeDecoration(Vector3(-3, 3, 0));
    // Unlike a saved decoration, this one gets its record built here from the star level, the key
    // and the pictures, and it takes the tool without a touch.
    fresh->CreateData(2, DECO_KEY, PICTURES);
    Frame();
    ASSERT_TRUE(fresh->IsCreated);
    EXPECT_EQ(fresh->MovableDecorationData->ConfigKey, DECO_KEY);
    EXPECT_EQ(fresh->MovableDecorationData->StarLevel, 2);
    EXPECT_EQ(fresh->MovableDecorationData->OldPref, fresh->MovableDecorationData->Pref);
    // The edges are measured from the picture and kept unscaled: -1 and 1 for a width of 2, though
    // at y 3 the decoration is drawn at 0.7. The marker reaches from 0 down to -1.
    EXPECT_FLOAT_EQ(fresh->MovableDecorationData->SpriteLeft.x, -1);
    EXPECT_FLOAT_EQ(fresh->MovableDecorationData->SpriteRight.x, 1);
    EXPECT_FLOAT_EQ(fresh->MovableDecorationData->IndicationTop, 0);
    EXPECT_FLOAT_EQ(fresh->MovableDecorationData->IndicationBottom, -1);
    EXPECT_EQ(Tool()->Target.Get(), fresh);
    EXPECT_TRUE(Tool()->IsLock);
    EXPECT_FALSE(fresh->IsLegal);

    Tap(Vector3(4.5f, 0, 0));
    EXPECT_EQ(Tool()->Target.Get(), fresh) << "another decoration cannot take the locked tool";

    // Gripped half a unit right of its origin at x -3 and brought down to y 0, where the marker's
    // top lies within the area.
    Drag(Vector3(-2.5f, 3, 0), {Vector3(-2.5f, 1, 0), Vector3(-2.5f, 0, 0)});
    Frame();
    EXPECT_TRUE(fresh->IsLegal);
    EXPECT_TRUE(fresh->IsResolvedIlegal);
    EXPECT_FALSE(Tool()->IsLock);
    Tap(Vector3(4.5f, 0, 0));
    EXPECT_EQ(Tool()->Target.Get(), saved);
}

// The delete button is pressed while the spring back is still running, so that movement has to end
// with its object and must not go on using it.
TEST_F(MovableDecorationTest, ADeletionDuringTheSpringBackEndsItAndDropsTheEntries) {
    GameDataManager* model = GameDataManager::Instance();
    model->IsDecorating = true;
    MovableDecoration* d = Operable(Vector3(0, 0, 0));
    model->AddMovableDecoration(d);
    // Fetched before the deletion, because the scene's table is searched with it once d no longer
    // points to a living object.
    auto record = d->MovableDecorationData;
    Drag(Vector3(0.5f, 0, 0), {Vector3(0.5f, 1.5f, 0), Vector3(0.5f, 3, 0)});
    // Five frames leave the spring back unfinished; the drop test above allows it 31.
    Frame(5);
    // Becomes null when the object is destroyed, which the raw pointer d cannot tell.
    Ref<MovableDecoration> handle(d);
    Tool()->DeleteBtn->onClick.Invoke();
    // More frames than a whole spring back needs, so one that was still alive would show itself
    // here.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_TRUE(handle.IsNull());
    EXPECT_FALSE(scene->MovableDecorationDic.Contains(record));
    EXPECT_EQ(Tool()->Target.Get(), nullptr);
    EXPECT_FALSE(Tool()->IsLock);
    // The sum equals the first size only if the second is 0, so this asks for an empty add list
    // whatever the remove list holds.
    EXPECT_EQ(model->TemporaryRemoveMovableDecorationDataList.size() + model->TemporaryAddMovableDecorationDataList.size(),
              model->TemporaryRemoveMovableDecorationDataList.size())
        << "the added record is taken back";
}

// The view is moved away from the decoration and back. The pictures have to go and return with it,
// while the collider's outline stays as it was first set.
TEST_F(MovableDecorationTest, PicturesAreHeldOnlyInViewAndTheOutlineIsAppliedOnce) {
    MovableDecoration* d = Operable(Vector3(0, 0, 0));
    Frame(2);
    EXPECT_EQ(d->IsLoadedSprites, Status::Loaded);
    EXPECT_NE(d->Sprite->sprite, nullptr);
    EXPECT_NE(d->BackSprite->sprite, nullptr);
    EXPECT_TRUE(d->IsSettedCollider2DPoints);
    ASSERT_EQ(d->Collider2D->pathCount(), 1);
    EXPECT_EQ(d->Collider2D->GetPath(0).size(), 4u);
    d->Collider2D->SetPath(0, {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)}); // a mark: re-applying would undo it

    scene->DragAreaRight->SetPosition(Vector3(-5, 0, 0)); // the left edge (-1) is now right of the view
    Frame();
    EXPECT_EQ(d->IsLoadedSprites, Status::NotLoaded);
    EXPECT_EQ(d->Sprite->sprite, nullptr);
    EXPECT_EQ(d->BackSprite->sprite, nullptr);

    scene->DragAreaRight->SetPosition(Vector3(8, 0, 0));
    // Two frames are given for the pictures to arrive, whereas dropping them took one.
    Frame(2);
    EXPECT_EQ(d->IsLoadedSprites, Status::Loaded);
    EXPECT_NE(d->Sprite->sprite, nullptr);
    EXPECT_EQ(d->Collider2D->GetPath(0).size(), 3u) << "the outline is applied only once";
}

// A picture that cannot be loaded must not keep the decoration waiting, nor be asked for again in
// each frame; leaving the view and coming back allows one more try.
TEST_F(MovableDecorationTest, AFailingBackPictureEndsTheWaitAndIsTriedAgainOnTheNextVisitOnly) {
    MovableDecoration* d = MakeDecoration(Vector3(0, 0, 0));
    // The record is filled by hand, with the left and right edges at -1 and 1, because those edges
    // decide whether the decoration is in view.
    auto record = std::make_shared<MovableDecorationData>();
    record->ConfigKey = DECO_KEY;
    record->SpriteLeft = Vector3(-1, 0, 0);
    record->SpriteRight = Vector3(1, 0, 0);
    d->SetSpritePath("Pictures/deco.png|Pictures/missing.png");
    d->SetData(record);
    // Counts the errors that begin with this text; rfind with position 0 matches at the start
    // alone.
    const auto failures = [&] {
        int n = 0;
        for (const std::string& e : log.Errors()) n += e.rfind("Load Pictures/missing.png failed\r\n", 0) == 0;
        return n;
    };
    // Ten frames are far more than loading takes, so repeated tries would push the count above 1.
    Frame(10);
    EXPECT_EQ(d->IsLoadedSprites, Status::Loaded) << "with what arrived";
    EXPECT_NE(d->Sprite->sprite, nullptr);
    EXPECT_EQ(d->BackSprite->sprite, nullptr);
    EXPECT_EQ(failures(), 1);

    scene->DragAreaRight->SetPosition(Vector3(-5, 0, 0));
    Frame();
    EXPECT_EQ(d->IsLoadedSprites, Status::NotLoaded);
    scene->DragAreaRight->SetPosition(Vector3(8, 0, 0));
    Frame(10);
    // One failure for each of the two visits.
    EXPECT_EQ(failures(), 2);
    EXPECT_EQ(d->IsLoadedSprites, Status::Loaded);
}

// At y 12 the formula gives 1 - 12 x 0.1 = -0.2, which would draw the picture mirrored. The scale
// is held at 0, while z goes on following y.
TEST_F(MovableDecorationTest, DepthScalingStopsAtZero) {
    MovableDecoration* d = PlaceSaved(Vector3(0, 12, 0));
    EXPECT_EQ(d->transform()->localScale(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(Local(d).z, 12);
}

} // namespace

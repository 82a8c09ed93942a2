// Mannequins on a real shop floor, on the simulated clock: the outfit path text, the outfit loaded one item type
// per frame while in view and dropped out of view, failed pictures, the trimmed dress, the label, the empty hint,
// the decorate-mode switch and the enter button.
#include <map>
#include <string>

#include "core/services/FrameActionScheduler.h"
#include "tests/boutique/shopfloor/MannequinFixture.h"

namespace {

using namespace shopfloortest;
using Status = MovableDecoration::ELoadSpriteStatus;
using EItemType = GameDataManager::EItemType;

// Places mannequins on a simulated shop floor, advances it with Frame() and then reads their load
// status, counters, layer sprites and child objects. The loading tests hand PlaceMannequin a
// record and run enough frames for the load queue to drain, while the parsing test calls
// SetSpritePath directly and runs none. Whether a mannequin counts as in view is steered by moving
// the scene's DragAreaRight. The order of this list matters: the frame-by-frame test expects the
// types to finish loading in exactly this sequence.
const std::vector<EItemType> ITEM_TYPES = {EItemType::Dress,    EItemType::Clothes,  EItemType::Pants, EItemType::Coat,
                                           EItemType::Shoes,    EItemType::Hair,     EItemType::Headwear,
                                           EItemType::Handwear, EItemType::Necklace, EItemType::Earring,
                                           EItemType::Makeup};

class MannequinTest : public MannequinFixture {
protected:
    void SetUp() override { MakeCounter(); }
    // Takes the path without its extension, unlike the outfit text, which carries ".png". The
    // tests compare the result with a layer's sprite by pointer, so both must come from the same
    // registered resource. The cast gives null for a resource that is not a Sprite.
    static std::shared_ptr<Sprite> Picture(const std::string& relative) {
        return std::dynamic_pointer_cast<Sprite>(Resources::Load(GAME + relative, "Sprite"));
    }
    // Moves the right edge to x -5, left of a mannequin standing at x 0, which then counts as out
    // of view. The mannequin reacts in the next Frame(), not in this call.
    void OutOfView() { scene->DragAreaRight->SetPosition(Vector3(-5, 0, 0)); }
    void InView() { scene->DragAreaRight->SetPosition(Vector3(8, 0, 0)); }
    // Counts the errors that begin with the failure text for this path; rfind from position 0
    // matches only at the start, so whatever follows the line break is ignored. The log is not
    // emptied between steps, so the count is a running total for the test.
    int Errors(const std::string& path) {
        int n = 0;
        for (const std::string& e : log.Errors()) n += e.rfind("Load " + path + " failed\r\n", 0) == 0;
        return n;
    }
};

TEST_F(MannequinTest, TheOutfitTextGivesEachItemTypeItsPicturesAndSkipsWhatCannotBeRead) {
    using Lists = std::map<EItemType, std::vector<std::string>>;
    // The text is a main picture, then segments split by '|', each an item key followed by its
    // pictures after '#'. A key without colons or with an unknown type costs one error and only
    // its own segment; the next one is still read. A repeated type replaces the earlier list
    // without an error, and Shoes keeps just its first picture and logs the surplus one.
    const struct {
        const char* text;
        Lists lists;
        int errors;
    } cases[] = {
        {"main.png", {}, 0},
        {"main.png|P002:Clothes:005#a.png#b.png|P002:Pants:001#p.png",
         {{EItemType::Clothes, {"a.png", "b.png"}}, {EItemType::Pants, {"p.png"}}}, 0},
        {"main.png|P002Clothes005#a.png|P002:Pants:001#p.png", {{EItemType::Pants, {"p.png"}}}, 1},
        {"main.png|P002:Clothes:005#a.png|P002:Clothes:006#c.png", {{EItemType::Clothes, {"c.png"}}}, 0},
        {"main.png|P002:Shoes:001#s0.png#s1.png", {{EItemType::Shoes, {"s0.png"}}}, 1},
        {"main.png|P002:Socks:001#x.png|P002:Hair:001#h.png", {{EItemType::Hair, {"h.png"}}}, 1},
    };
    // One mannequin serves all the cases, so each SetSpritePath must also discard the previous
    // lists: the Clothes entry of the second case has to be gone in the third.
    Mannequin* m = MakeMannequin(Vector3(0, 0, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t before = log.Errors().size();
        m->SetSpritePath(c.text);
        EXPECT_EQ(m->GetMainSpritePath(), "main.png");
        Lists got;
        // Copying into a std::map makes the comparison independent of the order in which the
        // dictionary holds its entries.
        for (const auto& entry : m->ExistedDecoSpritePathDic) got[entry.key] = entry.value;
        EXPECT_EQ(got, c.lists);
        EXPECT_EQ(static_cast<int>(log.Errors().size() - before), c.errors);
    }
}

TEST_F(MannequinTest, ThreeTypesOfTwoPicturesEachAreLoadedOnlyAfterAllSixHaveArrived) {
    Mannequin* m = PlaceMannequin(NewRecord(Vector3(0, 0, 0)),
                                  MANNEQUIN_PICTURE + "|P002:Clothes:005#Pictures/a0.png#Pictures/a1.png"
                                                      "|P002:Pants:001#Pictures/b0.png#Pictures/b1.png"
                                                      "|P002:Hair:002#Pictures/c0.png#Pictures/c1.png");
    int loadedAt = -1;
    // Stops at the first frame that reports Loaded. On every frame before it the counter must
    // still be under 6, so the sixth picture and the status have to show up in the same frame. The
    // limit of 20 frames turns a load that never finishes into a failed assertion instead of an
    // endless loop.
    for (int f = 0; f < 20 && loadedAt < 0; ++f) {
        Frame();
        if (m->IsLoadedSprites == Status::Loaded) loadedAt = f;
        else EXPECT_LT(m->LoadedExitedDecoCount, 6) << "frame " << f;
    }
    ASSERT_GE(loadedAt, 0);
    EXPECT_EQ(m->LoadedExitedDecoCount, 6);
    // The first picture of a type goes to its main layer and the second to the layer with the _s
    // suffix.
    EXPECT_EQ(m->Clothes->sprite, Picture("Pictures/a0"));
    EXPECT_EQ(m->Clothes_s->sprite, Picture("Pictures/a1"));
    EXPECT_EQ(m->Pants->sprite, Picture("Pictures/b0"));
    EXPECT_EQ(m->Pants_s->sprite, Picture("Pictures/b1"));
    EXPECT_EQ(m->Hair->sprite, Picture("Pictures/c0"));
    EXPECT_EQ(m->Hair_s->sprite, Picture("Pictures/c1"));
    EXPECT_EQ(m->Coat->sprite, nullptr);
    EXPECT_EQ(m->Sprite->sprite, Picture("Pictures/mannequin"));
}

TEST_F(MannequinTest, ScrolledIntoViewItLoadsOneItemTypePerFrameAndClearsTheTypesWithoutPictures) {
    // The edge is moved before the mannequin is placed, so that no loading starts until the stray
    // sprites are in position.
    OutOfView();
    Mannequin* m = PlaceMannequin(NewRecord(Vector3(0, 0, 0)));
    Frame(2);
    ASSERT_EQ(m->IsLoadedSprites, Status::NotLoaded);
    // A marker sprite that is not part of the outfit. With it on the first layer of each type,
    // both a loaded picture and a clearing to null show up as a change.
    auto stray = Picture("Pictures/shoes");
    for (EItemType t : ITEM_TYPES) (*m->LayersOf(t))[0]->sprite = stray;
    InView();
    std::map<EItemType, int> doneAt;
    FrameActionScheduler* scheduler = FrameActionScheduler::Instance();
    for (int f = 0; f < 20; ++f) {
        Frame();
        // Notes only the first frame in which a type's layer no longer holds the marker.
        for (EItemType t : ITEM_TYPES)
            if (!doneAt.count(t) && (*m->LayersOf(t))[0]->sprite != stray) doneAt[t] = f;
    }
    ASSERT_EQ(doneAt.size(), ITEM_TYPES.size());
    // Frames are measured from the first type, since the start of loading may lag behind the move
    // into view. If Dress is done at frame f, Clothes must follow at f + 1 and Makeup, at index
    // 10, at f + 10.
    for (std::size_t i = 1; i < ITEM_TYPES.size(); ++i)
        EXPECT_EQ(doneAt[ITEM_TYPES[i]], doneAt[ITEM_TYPES[0]] + static_cast<int>(i)) << "one type per frame, in order";
    for (EItemType t : ITEM_TYPES)
        EXPECT_EQ((*m->LayersOf(t))[0]->sprite, t == EItemType::Clothes ? Picture("Pictures/a0") : nullptr);
    EXPECT_EQ(scheduler->runner()->QueuedCount(m->LoadQueueName()), 0u);
    EXPECT_EQ(m->IsLoadedSprites, Status::Loaded);
}

TEST_F(MannequinTest, AFailedPictureIsLoggedTheMannequinStillLoadsDropsItOutOfViewAndRetriesOnTheNextVisit) {
    Mannequin* m =
        PlaceMannequin(NewRecord(Vector3(0, 0, 0)), MANNEQUIN_PICTURE + "|P002:Clothes:005#Pictures/a0.png#Pictures/missing.png");
    Frame(15);
    EXPECT_EQ(m->IsLoadedSprites, Status::Loaded);
    // Of the two pictures only a0 arrived, so the counter stands at 1, yet the failed one does not
    // keep the status from reaching Loaded.
    EXPECT_EQ(m->LoadedExitedDecoCount, 1) << "loads only";
    EXPECT_EQ(Errors("Pictures/missing.png"), 1);
    EXPECT_EQ(m->Clothes->sprite, Picture("Pictures/a0"));

    OutOfView();
    Frame();
    EXPECT_EQ(m->IsLoadedSprites, Status::NotLoaded);
    EXPECT_EQ(m->Clothes->sprite, nullptr);
    EXPECT_EQ(m->Sprite->sprite, nullptr);
    InView();
    Frame(15);
    // The total goes from 1 to 2 because the second visit requests the missing picture afresh; the
    // earlier failure is not remembered.
    EXPECT_EQ(Errors("Pictures/missing.png"), 2) << "tried again";
    EXPECT_EQ(m->IsLoadedSprites, Status::Loaded);
    EXPECT_EQ(m->Clothes->sprite, Picture("Pictures/a0"));
}

TEST_F(MannequinTest, DestroyedWhileLoadingItLeavesNothingOnItsQueue) {
    Mannequin* m = PlaceMannequin(NewRecord(Vector3(0, 0, 0)));
    Frame(3);
    // The name is copied while the mannequin exists, because m must not be used after
    // DestroyImmediate.
    const std::string queue = m->LoadQueueName();
    FrameActionScheduler* scheduler = FrameActionScheduler::Instance();
    // Makes sure that three frames really stop in the middle of loading; with an already empty
    // queue the check after the destruction would prove nothing.
    ASSERT_GT(scheduler->runner()->QueuedCount(queue), 0u);
    Object::DestroyImmediate(m->gameObject());
    EXPECT_EQ(scheduler->runner()->QueuedCount(queue), 0u);
    Frame(12); // nothing of it runs
}

TEST_F(MannequinTest, TheDressSheetIsPlacedByItsTrimCentreOffsetInHundredthsOfAUnit) {
    // An offset of (50, -20) must move the layer by (0.5, -0.2) from its rest position, and a zero
    // offset must leave it there.
    const struct {
        Vector2 offset;
        Vector2 moved;
    } cases[] = {{Vector2(50, -20), Vector2(0.5f, -0.2f)}, {Vector2(0, 0), Vector2(0, 0)}, {Vector2(-30, 40), Vector2(-0.3f, 0.4f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        // Registers the sheet again under the same path with this case's offset, so it has to come
        // before the mannequin that loads it.
        RegisterDressSheet("Sheets/dress", c.offset);
        Mannequin* m = PlaceMannequin(NewRecord(Vector3(0, 0, 0)),
                                      MANNEQUIN_PICTURE + "|P002:Dress:001#Sheets/dress.asset#Sheets/dress.asset");
        Frame(15);
        ASSERT_EQ(m->IsLoadedSprites, Status::Loaded);
        // Both layers name the same sheet, but each load counts, which gives 2.
        EXPECT_EQ(m->LoadedExitedDecoCount, 2);
        for (const Ref<SpriteRenderer>& layer : {m->Dress, m->Dress_s}) {
            const Vector3 p = layer->transform()->localPosition();
            EXPECT_NEAR(p.x, DRESS_REST.x + c.moved.x, 1e-5f);
            EXPECT_NEAR(p.y, DRESS_REST.y + c.moved.y, 1e-5f);
            EXPECT_FLOAT_EQ(p.z, DRESS_REST.z);
            ASSERT_NE(layer->sprite, nullptr);
            EXPECT_EQ(layer->sprite->name, "dress");
        }
        EXPECT_NE(m->Dress_DA->assetData, nullptr);
        // The checks follow without a Frame(), so sprites and dress assets must be cleared within
        // the call itself.
        m->GuestBuyRemoveAllDecoSprites();
        EXPECT_EQ(m->Dress->sprite, nullptr);
        EXPECT_EQ(m->Dress_DA->assetData, nullptr);
        EXPECT_EQ(m->Dress_DA_s->assetData, nullptr);
        EXPECT_EQ(m->Clothes->sprite, nullptr);
        Object::DestroyImmediate(m->gameObject());
    }
}

TEST_F(MannequinTest, TheLabelCountsSuitsOfTenAndTheUndressedOneShowsTheEmptyHint) {
    const struct {
        int suits;
        bool dressed;
        const char* label;
    } cases[] = {{7, true, "7/10"}, {0, false, "0/10"}, {10, true, "10/10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Mannequin* m = PlaceMannequin(NewRecord(Vector3(0, 0, 0), 0, c.suits, c.dressed));
        Frame();
        EXPECT_EQ(m->RemainedSuitCountTxt->text(), c.label);
        EXPECT_EQ(m->EmptyHint->activeSelf(), !c.dressed);
        EXPECT_EQ(m->AddDecoBtn->gameObject()->activeSelf(), !c.dressed);
        EXPECT_EQ(m->AddDecoImage->activeSelf(), !c.dressed);
        Object::DestroyImmediate(m->gameObject());
    }
}

TEST_F(MannequinTest, DecorateModeHidesTheLabelAndSwitchesTheCoinAreaOffFromTheStart) {
    for (bool decorating : {true, false}) {
        SCOPED_TRACE(decorating);
        Model()->IsDecorating = decorating;
        Mannequin* m = PlaceMannequin(NewRecord(Vector3(0, 0, 0)));
        Frame();
        // It is the parent object of the text that is switched off, not the text object.
        EXPECT_EQ(m->RemainedSuitCountTxt->transform()->parent()->gameObject()->activeSelf(), !decorating);
        EXPECT_EQ(m->CoinTouchArea->enabled(), !decorating);
        EXPECT_EQ(m->CoinTouchAreaCollider2D->enabled(), !decorating);
        // Flips the mode on a mannequin that already stands, after the first checks covered the
        // state it was placed in. One frame is enough for it to follow.
        Model()->IsDecorating = !decorating;
        Frame();
        EXPECT_EQ(m->CoinTouchArea->enabled(), decorating) << "and follows the switch";
        Object::DestroyImmediate(m->gameObject());
    }
}

TEST_F(MannequinTest, TheEnterButtonSelectsALegalMannequinsRecordAndRaisesTheHook) {
    const struct {
        float y;
        bool legal;
    } cases[] = {{0, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        auto record = NewRecord(Vector3(0, c.y, 0));
        // Empties the selection so that a record left from the previous case cannot influence the
        // comparison below.
        Model()->SetCurSelectedMannequinData(nullptr);
        Mannequin* m = PlaceMannequin(record);
        int entered = 0;
        m->OnEnterMannequin = [&] { ++entered; };
        m->Unlock();
        // Selecting puts the mannequin on the decoration tool, whose enter button is pressed
        // below. The frame after it lets IsLegal settle first: true at y 0, false at y 3.
        m->ManuallySelectThis();
        Frame();
        ASSERT_EQ(Tool()->Target.Get(), m);
        ASSERT_EQ(m->IsLegal, c.legal);
        Tool()->EnterBtn->onClick.Invoke();
        EXPECT_EQ(entered, c.legal ? 1 : 0);
        EXPECT_EQ(Model()->CurSelectedMannequinData() == record, c.legal);
        // Releases the tool's target before the mannequin it points to is destroyed.
        Tool()->ResetDecorationTool();
        Object::DestroyImmediate(m->gameObject());
    }
}

TEST_F(MannequinTest, ANewMannequinIsUndressedSelectedAndTakesItsReachPoints) {
    Mannequin* m = MakeMannequin(Vector3(-2, 0, 0));
    m->CreateData(2, MANNEQUIN_KEY, MANNEQUIN_PICTURE);
    EXPECT_TRUE(Tool()->IsLock) << "until it first stands legally";
    Frame();
    EXPECT_FALSE(Tool()->IsLock) << "it does";
    ASSERT_TRUE(m->IsCreated);
    ASSERT_NE(m->MannequinData, nullptr);
    EXPECT_EQ(m->MovableDecorationData, nullptr) << "the base's record stays empty";
    EXPECT_EQ(m->MannequinData->StarLevel, 2);
    EXPECT_EQ(m->MannequinData->RemainedSuitCount, 0);
    EXPECT_EQ(m->MannequinData->RemainedCoinCount, 0);
    // The reach points lie evenly around zero although the mannequin stands at x -2, so its own
    // position is not added to them.
    EXPECT_EQ(m->MannequinData->LeftGuestReachPos, Vector3(-3, 0, 0));
    EXPECT_EQ(m->MannequinData->RightGuestReachPos, Vector3(3, 0, 0));
    EXPECT_FLOAT_EQ(m->MannequinData->SpriteLeft.x, -1);
    EXPECT_FLOAT_EQ(m->MannequinData->IndicationBottom, -1);
    EXPECT_EQ(m->MannequinData->OldPref, m->MannequinData->Pref);
    EXPECT_TRUE(m->IsSettedCollider2DPoints);
    EXPECT_EQ(Tool()->Target.Get(), m);
    EXPECT_EQ(m->Type, GameDataManager::EDecorationType::Mannequin);
    EXPECT_TRUE(m->EmptyHint->activeSelf());

    Mannequin* failing = MakeMannequin(Vector3(3, 0, 0));
    // When the main picture cannot be loaded, the mannequin must not count as created, and the
    // failure is logged once.
    failing->CreateData(1, MANNEQUIN_KEY, "Pictures/none.png");
    Frame();
    EXPECT_FALSE(failing->IsCreated);
    EXPECT_EQ(Errors("Pictures/none.png"), 1);
}

} // namespace

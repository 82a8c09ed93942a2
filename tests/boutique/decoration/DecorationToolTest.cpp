// The decoration tool: one subscription per equal callback, the button sound only with subscribers, the lock,
// the enter button by kind; the drag relay and the overlap trigger.
#include <string>

#include "boutique/decoration/InteractionCollider2D.h"
#include "tests/boutique/decoration/ShopFloorFixture.h"

namespace {

using namespace shopfloortest;

// Gives each test a scene with two saved decorations four units apart, plus callbacks whose
// identity the test chooses, so that equal and different subscriptions can be told apart.
class DecorationToolTest : public ShopFloorFixture {
protected:
    void SetUp() override {
        MakeScene();
        ASSERT_NE(Tool(), nullptr);
        deco = PlaceSaved(Vector3(0, 0, 0));
        other = PlaceSaved(Vector3(4, 0, 0));
    }
    // A lambda cannot be compared with another, so the HandlerKey of owner and key address stands
    // for its identity. The counter is captured by pointer and must outlive the subscription.
    DecorationTool::Callback Counting(int* count, const void* owner, const char* key) {
        return DecorationTool::Callback{[count] { ++*count; }, HandlerKey{owner, key}};
    }
    // Fires the click event directly, without a touch. The canvas group's alpha and raycast flags
    // therefore do not hold it back, and a hidden tool can be clicked too.
    static void Click(const Ref<Button>& button) { button->onClick.Invoke(); }

    MovableDecoration* deco = nullptr;
    MovableDecoration* other = nullptr;
    // The values are never read; the three distinct addresses serve as keys.
    const char confirmKey = 0, deleteKey = 0, enterKey = 0;
};

TEST_F(DecorationToolTest, EqualCallbacksAreSubscribedOnceAndTheButtonSoundPlaysOnlyWithSubscribers) {
    DecorationTool* tool = Tool();
    int confirms = 0, deletes = 0, enters = 0;
    // Each pass builds new function objects with the same owner and key. The second pass must
    // therefore add nothing, and each count stays at 1.
    for (int i = 0; i < 2; ++i)
        tool->SetDecorationTool(deco, Counting(&confirms, deco, &confirmKey), Counting(&deletes, deco, &deleteKey),
                                Counting(&enters, deco, &enterKey));
    EXPECT_EQ(tool->OnConfirm.Count(), 1u);
    EXPECT_EQ(tool->OnDelete.Count(), 1u);
    EXPECT_EQ(tool->OnEnter.Count(), 1u);
    EXPECT_EQ(tool->Target.Get(), deco);
    EXPECT_EQ(tool->CanvasGroup->alpha(), 1.0f);
    EXPECT_TRUE(tool->CanvasGroup->blocksRaycasts());
    // The tool is placed on the target's picture, not on the root of the decoration.
    EXPECT_EQ(tool->transform()->position(), deco->Sprite->transform()->position());
    // One click must give one call and one sound. A doubled subscription would raise confirms to
    // 2.
    Click(tool->ConfirmBtn);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"Common:button"});

    // Detached, the events keep none of the attached callbacks; clicks then play nothing.
    tool->ResetDecorationTool();
    EXPECT_EQ(tool->Target.Get(), nullptr);
    EXPECT_EQ(tool->CanvasGroup->alpha(), 0.0f);
    EXPECT_FALSE(tool->CanvasGroup->interactable());
    EXPECT_TRUE(tool->OnConfirm.Empty() && tool->OnDelete.Empty() && tool->OnEnter.Empty());
    // The clicks still reach the buttons, but with no subscriber left neither the counter nor the
    // list of sounds may grow.
    Click(tool->ConfirmBtn);
    Click(tool->DeleteBtn);
    Click(tool->EnterBtn);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(sounds.size(), 1u);

    // Another owner's callback is another callback.
    tool->SetDecorationTool(deco, Counting(&confirms, deco, &confirmKey), {}, {});
    // The key address is the same as in the call before and only the owner differs, so both parts
    // of the HandlerKey have to match for two callbacks to count as equal.
    tool->SetDecorationTool(deco, Counting(&confirms, other, &confirmKey), {}, {});
    EXPECT_EQ(tool->OnConfirm.Count(), 2u);
}

TEST_F(DecorationToolTest, ALockedToolNeitherAttachesNorDetaches) {
    DecorationTool* tool = Tool();
    int n = 0;
    tool->SetDecorationTool(deco, Counting(&n, deco, &confirmKey), {}, {});
    tool->Lock();
    // The locked call is dropped as a whole: neither the target nor the callback is taken over.
    tool->SetDecorationTool(other, Counting(&n, other, &confirmKey), {}, {});
    EXPECT_EQ(tool->Target.Get(), deco);
    EXPECT_EQ(tool->OnConfirm.Count(), 1u);
    tool->ResetDecorationTool();
    EXPECT_EQ(tool->Target.Get(), deco);
    EXPECT_EQ(tool->CanvasGroup->alpha(), 1.0f);
    tool->Unlock();
    // The same call had no effect while the tool was locked, so it was the lock alone that held
    // the target.
    tool->ResetDecorationTool();
    EXPECT_EQ(tool->Target.Get(), nullptr);
}

TEST_F(DecorationToolTest, TheEnterButtonShowsForAMannequinOnly) {
    const struct {
        GameDataManager::EDecorationType type;
        bool shown;
    } cases[] = {{GameDataManager::EDecorationType::Mannequin, true},
                 {GameDataManager::EDecorationType::MovableDecoration, false},
                 {GameDataManager::EDecorationType::None, false}};
    // One decoration is given each type in turn. The target stays the same, so the button has to
    // be set anew on each attach; after the mannequin it must be hidden again.
    for (const auto& c : cases) {
        deco->Type = c.type;
        Tool()->SetDecorationTool(deco, {}, {}, {});
        EXPECT_EQ(Tool()->EnterBtn->gameObject()->activeSelf(), c.shown) << GameDataManager::NameOf(c.type);
    }
}

// Each call converts the Lua function anew, so equality has to come from the function itself and
// not from the C++ wrapper made around it.
TEST_F(DecorationToolTest, AScriptFunctionAttachedTwiceIsSubscribedOnce) {
    ShopScript script;
    LuaState& lua = script.lua;
    lua.SetGlobal("tool", Tool());
    lua.SetGlobal("deco", deco);
    // The counter is a global so that C++ can read it afterwards. The nil in the last place stands
    // for no callback and must not subscribe an empty one.
    const LuaCallResult r = lua.DoString(R"(
        confirms = 0
        local function confirm() confirms = confirms + 1 end
        local function delete() end
        tool:SetDecorationTool(deco, confirm, delete, nil)
        tool:SetDecorationTool(deco, confirm, delete, nil)
        assert(tool.Target == deco)
        assert(tool.IsLock == false)
        tool:Lock()
        assert(tool.IsLock)
        tool:Unlock()
    )");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Tool()->OnConfirm.Count(), 1u);
    EXPECT_EQ(Tool()->OnDelete.Count(), 1u);
    EXPECT_EQ(Tool()->OnEnter.Count(), 0u);
    Click(Tool()->ConfirmBtn);
    // The fallback of -1 keeps a missing global apart from a counter that was never raised.
    EXPECT_EQ(lua.GetGlobal<int>("confirms").value_or(-1), 1);
}

// ---------------------------------------------------------------- the relay and the overlap trigger

class CountingScrollRect : public ScrollRect {
public:
    // The overrides replace the real scrolling, so the counters show just what the relay passes on
    // and nothing moves.
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override { ++ends; }
    int begins = 0, drags = 0, ends = 0;
};

// The relay remembers for the whole gesture that the view was off. Otherwise the view would get
// drags again in the middle of a movement whose earlier part it had missed.
TEST_F(DecorationToolTest, TheRelayDropsTheRestOfAGestureOnceTheViewWasOff) {
    SceneObject* viewObject = SceneObject::Create("View");
    viewObject->AddComponent<RectTransform>();
    auto* view = viewObject->AddComponent<CountingScrollRect>();
    SceneObject* surface = SceneObject::Create("Surface");
    // The parent is set before the relay is added, since the relay is expected to know its view as
    // soon as AddComponent returns.
    surface->SetParent(viewObject, false);
    auto* relay = surface->AddComponent<DragScrollRect>();
    EXPECT_EQ(relay->scrollRect.Get(), view) << "found on a parent";
    PointerEventData e(nullptr);
    relay->OnBeginDrag(e);
    relay->OnDrag(e);
    view->SetEnabled(false);
    relay->OnDrag(e);
    view->SetEnabled(true);
    relay->OnDrag(e); // the view is back, but this gesture stays dropped
    relay->OnEndDrag(e);
    // Of the three drags in this gesture the first alone arrives. The view still gets exactly one
    // end for its one begin, so it is not left in a drag.
    EXPECT_EQ(view->begins, 1);
    EXPECT_EQ(view->drags, 1);
    EXPECT_EQ(view->ends, 1);
    // A new begin clears the dropped state, and the count goes from 1 to 2.
    relay->OnBeginDrag(e);
    relay->OnDrag(e);
    EXPECT_EQ(view->drags, 2) << "the next gesture forwards again";
    relay->SetEnabled(false);
    relay->OnDrag(e);
    EXPECT_EQ(view->drags, 2) << "nor while the relay itself is off";
}

// The handlers are called directly, so no physics step is needed and the order of enter, stay and
// exit is fixed by the test.
TEST_F(DecorationToolTest, TheOverlapTriggerFollowsCollidersTaggedAsMovableDecorations) {
    auto* trigger = deco->gameObject()->AddComponent<InteractionCollider2D>();
    trigger->MovableDecoration = deco;
    SceneObject* tagged = SceneObject::Create("Tagged");
    tagged->tag = "MovableDecoration";
    auto* taggedCollider = tagged->AddComponent<BoxCollider2D>();
    SceneObject* plain = SceneObject::Create("Plain");
    auto* plainCollider = plain->AddComponent<BoxCollider2D>();

    trigger->OnTriggerEnter2D(taggedCollider);
    EXPECT_TRUE(deco->IsCollidOther);
    // The flag is cleared by hand so that the next two stays show their own effect and not what
    // the enter left behind.
    deco->IsCollidOther = false;
    trigger->OnTriggerStay2D(plainCollider);
    EXPECT_FALSE(deco->IsCollidOther) << "another tag changes nothing";
    trigger->OnTriggerStay2D(taggedCollider);
    EXPECT_TRUE(deco->IsCollidOther) << "a stay sets the flag again";
    // An untagged collider leaving must not clear a flag that a tagged one has set.
    trigger->OnTriggerExit2D(plainCollider);
    EXPECT_TRUE(deco->IsCollidOther);
    // A single tagged exit clears the flag, although both an enter and a stay had set it before.
    trigger->OnTriggerExit2D(taggedCollider);
    EXPECT_FALSE(deco->IsCollidOther);
}

} // namespace

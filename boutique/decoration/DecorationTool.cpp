/*
 * Drives a floating three-button panel that serves one decoration at a time. Awake turns button
 * clicks into the three events; SetDecorationTool subscribes the callbacks of a target and shows
 * the panel, and ResetDecorationTool takes them off and hides it. Both do nothing while IsLock is
 * set, so a caller that must detach a locked tool has to unlock it first. Script functions pass
 * through the same route, wrapped as keyed callbacks.
 */
#include "boutique/decoration/DecorationTool.h"
#include "engine/runtime/Log.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/lua/BindingContext.h"
#include <lua.hpp>

#include "boutique/decoration/MovableDecoration.h"
#include "boutique/model/GameDataManager.h"
#include "engine/scene/SceneObject.h"

namespace {

bool HasKey(const engine::Event<>& event, const engine::HandlerKey& key) {
    // An unset key matches nothing, so callbacks without a key are never treated as duplicates of
    // each other.
    if (!key.IsSet()) return false;
    for (const engine::HandlerKey& k : event.Keys())
        if (k == key) return true;
    return false;
}

void RemoveEqual(engine::Event<>& event, const DecorationTool::Callback& callback) {
    if (!event.Empty() && HasKey(event, callback.key)) event.Remove(callback.key);
}

void Subscribe(engine::Event<>& event, const DecorationTool::Callback& callback) {
    // An empty callback adds no subscriber; if the event has no others, Press then ignores that
    // button, sound included.
    if (callback) event.Add(callback.call, callback.key);
}

} // namespace

void DecorationTool::Press(engine::Event<>& event) {
    if (event.Empty()) return;
    GameDataManager* model = GameDataManager::Instance();
    if (model && model->CallLuaPlaySoundEffect) model->CallLuaPlaySoundEffect("Common:button");
    event.Invoke();
}

void DecorationTool::Awake() {
    engine::Ref<DecorationTool> self(this);
    // The event is passed as a member pointer and looked up through the reference at click time,
    // so a click that comes after the tool is gone does nothing.
    const auto wire = [self](engine::Button* button, engine::Event<> DecorationTool::*event) {
        if (!button) return;
        button->onClick.Add([self, event] {
            if (DecorationTool* t = self.Get()) Press(t->*event);
        });
    };
    wire(ConfirmBtn.Get(), &DecorationTool::OnConfirm);
    wire(DeleteBtn.Get(), &DecorationTool::OnDelete);
    wire(EnterBtn.Get(), &DecorationTool::OnEnter);
}

void DecorationTool::Show() {
    // All three settings change together: with alpha 0 alone the buttons would be invisible but
    // could still be clicked. The object itself stays active.
    if (engine::CanvasGroup* g = CanvasGroup.Get()) {
        g->SetAlpha(1);
        g->SetInteractable(true);
        g->SetBlocksRaycasts(true);
    }
}

void DecorationTool::Hide() {
    if (engine::CanvasGroup* g = CanvasGroup.Get()) {
        g->SetAlpha(0);
        g->SetInteractable(false);
        g->SetBlocksRaycasts(false);
    }
}

void DecorationTool::SetDecorationTool(MovableDecoration* target, Callback onConfirm, Callback onDelete,
                                       Callback onEnter) {
    if (IsLock) return;
    // Only subscriptions equal to the incoming callbacks are removed here. Those of a former
    // target have other keys and would stay, so call ResetDecorationTool before switching targets,
    // as MovableDecoration::TakeTool does.
    RemoveEqual(OnConfirm, onConfirm);
    RemoveEqual(OnDelete, onDelete);
    RemoveEqual(OnEnter, onEnter);
    Target = target;
    // Without a target the panel keeps its position and the enter button its state, yet the
    // callbacks are still attached and the panel shown.
    if (target) {
        if (engine::SpriteRenderer* sprite = target->Sprite.Get())
            transform()->SetPosition(sprite->transform()->position());
        if (engine::Button* enter = EnterBtn.Get())
            enter->gameObject()->SetActive(target->Type == GameDataManager::EDecorationType::Mannequin);
    }
    // Kept so that ResetDecorationTool can later find these subscriptions by their keys.
    m_onConfirmCallback = std::move(onConfirm);
    m_onDeleteCallback = std::move(onDelete);
    m_onEnterCallback = std::move(onEnter);
    Subscribe(OnConfirm, m_onConfirmCallback);
    Subscribe(OnDelete, m_onDeleteCallback);
    Subscribe(OnEnter, m_onEnterCallback);
    Show();
}

void DecorationTool::ResetDecorationTool() {
    if (IsLock) return;
    Target = nullptr;
    // The stored callbacks are not cleared, but a second reset is harmless because RemoveEqual
    // first checks that the key is still subscribed.
    RemoveEqual(OnConfirm, m_onConfirmCallback);
    RemoveEqual(OnDelete, m_onDeleteCallback);
    RemoveEqual(OnEnter, m_onEnterCallback);
    Hide();
}

namespace {
// A script function as a tool callback, keyed by the function's identity in its interpreter (as the event
// values of scripts key their handlers), so that one function attached twice is subscribed once.
DecorationTool::Callback ScriptCallback(const engine::LuaFunction& fn) {
    // An absent script function becomes an empty callback, which Subscribe skips.
    if (!fn.IsValid()) return {};
    lua_State* L = fn.State();
    // The function is pushed only to read its pointer and popped again, leaving the script stack
    // as it was.
    fn.Push(L);
    const void* identity = lua_topointer(L, -1);
    lua_pop(L, 1);
    // The key pairs the interpreter's life object with the function pointer, so functions of
    // different interpreters do not compare equal. A failed call is logged only while the function
    // is still valid.
    return DecorationTool::Callback{[fn] {
                                        engine::LuaCallResult r = fn.Call();
                                        if (!r.ok && fn.IsValid())
                                            engine::Log::Error("DecorationTool callback failed: " + r.error + "\n" +
                                                               r.traceback);
                                    },
                                    engine::HandlerKey{engine::lua::BindingContext::From(L)->Life().get(), identity}};
}
} // namespace

void DecorationTool::Bind(engine::lua::ClassBuilder<DecorationTool>& c) {
    c.Base<engine::Component>();
    c.Constructor([] { return engine::SceneObject::Create("DecorationTool")->AddComponent<DecorationTool>(); });
    c.Method("Show", &DecorationTool::Show);
    c.Method("Hide", &DecorationTool::Hide);
    c.Method("Lock", &DecorationTool::Lock);
    c.Method("Unlock", &DecorationTool::Unlock);
    c.Method("SetDecorationTool", [](DecorationTool& t, MovableDecoration* target, engine::LuaFunction onConfirm,
                                     engine::LuaFunction onDelete, engine::LuaFunction onEnter) {
        t.SetDecorationTool(target, ScriptCallback(onConfirm), ScriptCallback(onDelete), ScriptCallback(onEnter));
    });
    c.Method("ResetDecorationTool", &DecorationTool::ResetDecorationTool);
    c.Event("OnConfirm", &DecorationTool::OnConfirm);
    c.Event("OnDelete", &DecorationTool::OnDelete);
    c.Event("OnEnter", &DecorationTool::OnEnter);
    c.Field("CanvasGroup", &DecorationTool::CanvasGroup);
    c.Field("ConfirmBtn", &DecorationTool::ConfirmBtn);
    c.Field("EnterBtn", &DecorationTool::EnterBtn);
    c.Field("DeleteBtn", &DecorationTool::DeleteBtn);
    c.Field("Target", &DecorationTool::Target);
    c.Field("IsLock", &DecorationTool::IsLock);
}

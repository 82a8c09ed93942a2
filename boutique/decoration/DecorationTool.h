#pragma once
// The floating tool of the selected shop-floor decoration: confirm, delete and (for a mannequin) enter. It is
// attached to one decoration at a time; while locked (a new decoration not yet placed legally) nothing can
// attach or detach it. A callback is subscribed at most once: callbacks are equal when their keys are (the
// same object and operation, or the same script function).
#include <functional>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

class MovableDecoration;

class DecorationTool : public engine::Component {
public:
    struct Callback {
        std::function<void()> call;
        engine::HandlerKey key;
        explicit operator bool() const { return static_cast<bool>(call); }
    };

    engine::Event<> OnConfirm;
    engine::Event<> OnDelete;
    engine::Event<> OnEnter;
    engine::Ref<engine::CanvasGroup> CanvasGroup;
    engine::Ref<engine::Button> ConfirmBtn;
    engine::Ref<engine::Button> EnterBtn;
    engine::Ref<engine::Button> DeleteBtn;
    engine::Ref<MovableDecoration> Target;
    bool IsLock = false;

    void Awake() override;

    void Show();
    void Hide();
    void Lock() { IsLock = true; }
    void Unlock() { IsLock = false; }
    void SetDecorationTool(MovableDecoration* target, Callback onConfirm, Callback onDelete, Callback onEnter);
    void ResetDecorationTool();

    template <class V>
    void VisitFields(V& v) {
        v("CanvasGroup", CanvasGroup);
        v("ConfirmBtn", ConfirmBtn);
        v("EnterBtn", EnterBtn);
        v("DeleteBtn", DeleteBtn);
        v("IsLock", IsLock);
    }

    static void Bind(engine::lua::ClassBuilder<DecorationTool>& c);

private:
    // A button's click: the model's sound hook with "Common:button", then the event, only while it has subscribers.
    static void Press(engine::Event<>& event);

    Callback m_onConfirmCallback;
    Callback m_onDeleteCallback;
    Callback m_onEnterCallback;
};

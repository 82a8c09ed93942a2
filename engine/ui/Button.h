#pragma once
// A selectable that raises onClick when clicked (pressed and released on it) or submitted while interactable.
#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    static void Bind(engine::lua::ClassBuilder<Button>& c);
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    template <class V>
    void VisitFields(V& v) {
        Selectable::VisitFields(v);
    }

private:
    void Press();
};

} // namespace engine

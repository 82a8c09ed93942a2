#pragma once
// An editable line (or block) of text. Pressing it selects and focuses it (onSelect); while focused it takes
// the typed text of each frame (Input::inputString: backspace deletes, a line break ends a single line
// field); deselecting, Return or Escape end the edit (onEndEdit).
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class Text;
class Graphic;

class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler, public IUpdateSelectedHandler {
public:
    static void Bind(engine::lua::ClassBuilder<InputField>& c);
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

    const std::string& text() const { return m_text; }
    void SetText(const std::string& value) { SetTextInternal(value, true); }
    void SetTextWithoutNotify(const std::string& value) { SetTextInternal(value, false); }
    // Characters (not bytes); 0 for no limit.
    int characterLimit = 0;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;
    Event<const std::string&> onSelect;

    bool isFocused() const { return m_focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Applies typed text as the keyboard would: characters, backspace ('\b'), line breaks.
    void ProcessText(const std::string& typed);

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void VisitFields(V& v) {
        Selectable::VisitFields(v);
        v("text", m_text);
        v("characterLimit", characterLimit);
        v("lineType", lineType);
        v("readOnly", readOnly);
        v("textComponent", textComponent);
        v("placeholder", placeholder);
    }

private:
    void SetTextInternal(std::string value, bool sendCallback);
    void UpdateLabel();
    bool multiLine() const { return lineType != LineType::SingleLine; }

    std::string m_text;
    bool m_focused = false;
};

} // namespace engine

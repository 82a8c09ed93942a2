/*
 * Edits a string held in m_text and keeps a text component and a placeholder in step with it.
 * Every change here, from scripts or from typing, passes through SetTextInternal, which filters,
 * stores, relabels and then notifies. Focus is a flag separate from selection: selecting or
 * clicking sets it, and OnUpdateSelected feeds typed text to ProcessText only while it is set.
 * Ending an edit goes through DeactivateInputField, except on disable.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/serial/Utf8Text.h"
#include "engine/ui/EventListenersBind.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine {

// Line breaks go first so that they don't use up the limit: a single line field with limit 3 turns
// "ab\ncd" into "abcd", then "abc". The comparison uses the filtered text, so input that is cut
// back to the current text causes neither a relabel nor an event.
void InputField::SetTextInternal(std::string value, bool sendCallback) {
    if (!multiLine()) std::erase_if(value, [](char c) { return c == '\n' || c == '\r'; });
    if (characterLimit > 0)
        while (utf8::CharacterCount(value) > static_cast<size_t>(characterLimit))
            utf8::PopCharacter(value);
    if (value == m_text) return;
    m_text = std::move(value);
    UpdateLabel();
    if (sendCallback) onValueChanged.Invoke(m_text);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.Get()) t->SetText(m_text);
    if (Graphic* p = placeholder.Get()) p->SetEnabled(m_text.empty());
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable()) return;
    m_focused = true;
}

// The flag is cleared before the event, so a listener that calls this again returns at the guard
// and onEndEdit isn't raised twice.
void InputField::DeactivateInputField() {
    if (!m_focused) return;
    m_focused = false;
    onEndEdit.Invoke(m_text);
}

void InputField::ProcessText(const std::string& typed) {
    if (!m_focused || readOnly) return;
    // Edits gather in a copy, so one call raises onValueChanged at most once, however many
    // characters it brings.
    std::string next = m_text;
    for (char c : typed) {
        if (c == '\b') {
            utf8::PopCharacter(next);
        } else if (c == '\n' || c == '\r') {
            if (lineType == LineType::MultiLineNewline) {
                next.push_back('\n');
                continue;
            }
            // The text is stored before onSubmit so that listeners get the filtered value.
            // Whatever follows the break is dropped: typing "ab\ncd" adds only "ab".
            SetText(next);
            onSubmit.Invoke(m_text);
            DeactivateInputField();
            return;
        } else if (static_cast<unsigned char>(c) >= 0x20 || (c & 0x80)) {
            next.push_back(c);
        }
    }
    // The limit applies to the final result, not to each key: with limit 3 and "abc", typing "d\b"
    // leaves "abc".
    SetText(next);
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    onSelect.Invoke(m_text);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

// Focuses a field that is still selected after Escape or Return ended its edit; the onSubmit event
// comes from ProcessText instead.
void InputField::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    if (!m_focused) ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!m_focused) return;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        DeactivateInputField();
        eventData.Use();
        return;
    }
    // A Return key press missing from the input string is added as a break, but only if none is
    // there, so one press doesn't count twice.
    std::string typed = Input::inputString();
    if (Input::GetKeyDown(KeyCode::Return) && typed.find('\n') == std::string::npos && typed.find('\r') == std::string::npos)
        typed.push_back('\n');
    if (!typed.empty()) ProcessText(typed);
    eventData.Use();
}

// VisitFields hands m_text straight to the visitor, past SetTextInternal, so the label is
// refreshed here.
void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

// Clears the flag directly, so disabling a focused field raises no onEndEdit.
void InputField::OnDisable() {
    m_focused = false;
    Selectable::OnDisable();
}

void InputField::Bind(lua::ClassBuilder<InputField>& c) {
    c.Base<Selectable>();
    c.Enum<LineType>("LineType", {{"SingleLine", LineType::SingleLine}, {"MultiLineSubmit", LineType::MultiLineSubmit},
                                  {"MultiLineNewline", LineType::MultiLineNewline}});
    c.Property("text", &InputField::text, &InputField::SetText);
    c.Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify);
    c.Field("characterLimit", &InputField::characterLimit);
    c.Field("lineType", &InputField::lineType);
    c.Field("readOnly", &InputField::readOnly);
    c.Field("textComponent", &InputField::textComponent);
    c.Field("placeholder", &InputField::placeholder);
    c.Property("isFocused", &InputField::isFocused);
    c.Method("ActivateInputField", &InputField::ActivateInputField);
    c.Method("DeactivateInputField", &InputField::DeactivateInputField);
    c.Method("ProcessText", &InputField::ProcessText);
    ListenersProperty(c, "onValueChanged", &InputField::onValueChanged);
    ListenersProperty(c, "onEndEdit", &InputField::onEndEdit);
    ListenersProperty(c, "onSubmit", &InputField::onSubmit);
    ListenersProperty(c, "onSelect", &InputField::onSelect);
}

} // namespace engine

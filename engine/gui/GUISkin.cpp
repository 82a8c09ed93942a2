/*
 * Gives each built-in control style its default spacing, alignment and flags; whatever is not set
 * here keeps the GUIStyle defaults, such as upper-left alignment and zero margins.
 */
#include "engine/gui/GUISkin.h"

namespace engine {

GUISkin::GUISkin() : box("box"), label("label"), button("button"), toggle("toggle"), textField("textfield"),
                     textArea("textarea"), window("window"), scrollView("scrollview") {
    box.padding = RectOffset(4, 4, 4, 4);
    box.margin = RectOffset(4, 4, 4, 4);
    box.alignment = TextAnchor::UpperCenter;

    label.padding = RectOffset(2, 2, 2, 2);
    label.margin = RectOffset(4, 4, 2, 2);
    label.wordWrap = true;

    button.padding = RectOffset(6, 6, 3, 3);
    button.margin = RectOffset(4, 4, 3, 3);
    button.alignment = TextAnchor::MiddleCenter;

    toggle.padding = RectOffset(15, 0, 3, 3);
    toggle.margin = RectOffset(4, 4, 2, 2);

    textField.padding = RectOffset(3, 3, 3, 3);
    textField.margin = RectOffset(4, 4, 2, 2);
    textField.richText = false;

    textArea = textField;
    // The copy above brings the name "textfield" with it, so the name has to be set again
    // afterwards.
    textArea.name = "textarea";
    textArea.wordWrap = true;

    window.padding = RectOffset(8, 8, 20, 8);
    window.alignment = TextAnchor::UpperCenter;

    scrollView.stretchHeight = true;
}

} // namespace engine

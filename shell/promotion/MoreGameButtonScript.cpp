/*
 * Switches the button between its two language pictures and exposes it to Lua. Show and Hide
 * return the button itself so that script calls can be chained; Show touches the pictures and Hide
 * the whole button, so Show does not undo Hide.
 */
#include "shell/promotion/MoreGameButtonScript.h"

#include "core/config/I18N.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

void MoreGameButtonScript::ShowLanguage(engine::RawImage* zh, engine::RawImage* en, bool chinese) {
    // Either picture may be absent and is then skipped. With chinese false, zh goes inactive and
    // en active.
    if (zh) zh->gameObject()->SetActive(chinese);
    if (en) en->gameObject()->SetActive(!chinese);
}

// The promotion client's language is the text table's.
bool MoreGameButtonScript::isChinese() const { return I18N::isChinese(); }

MoreGameButtonScript* MoreGameButtonScript::Show(std::function<void()>) {
    ShowLanguage(zh.Get(), en.Get(), isChinese());
    return this;
}

MoreGameButtonScript* MoreGameButtonScript::Hide() {
    gameObject()->SetActive(false);
    return this;
}

void MoreGameButtonScript::Bind(engine::lua::ClassBuilder<MoreGameButtonScript>& c) {
    c.Base<engine::Component>();
    // A button made from a script gets its own scene object, with the RectTransform added ahead of
    // the button component.
    c.Constructor([] {
        engine::SceneObject* o = engine::SceneObject::Create("MoreGameButton");
        o->AddComponent<engine::RectTransform>();
        return o->AddComponent<MoreGameButtonScript>();
    });
    // Registered twice because a bound method pointer would not carry the C++ default argument.
    c.Method("Show", [](MoreGameButtonScript& b) { return b.Show(); });
    c.Method("Show", [](MoreGameButtonScript& b, std::function<void()> onClickClose) { return b.Show(std::move(onClickClose)); });
    c.Method("Hide", &MoreGameButtonScript::Hide);
    c.Field("zh", &MoreGameButtonScript::zh);
    c.Field("en", &MoreGameButtonScript::en);
    c.Field("OnClick", &MoreGameButtonScript::OnClick);
    c.Field("DefaultIcon", &MoreGameButtonScript::DefaultIcon);
    c.Field("DefaultURL", &MoreGameButtonScript::DefaultURL);
    c.Field("clickSound", &MoreGameButtonScript::clickSound);
    c.Field("popupSound", &MoreGameButtonScript::popupSound);
}

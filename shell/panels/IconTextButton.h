#pragma once
// A button with an icon and a label from the text table.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class IconTextButton : public engine::Component {
public:
    engine::Ref<engine::Text> btnName;
    engine::Ref<engine::Image> icon;

    // A given sprite goes into the icon; a non-empty key becomes the label in the bold font (at fontSize
    // unless 0); a given action becomes the press-and-release click. What is not given stays as authored.
    void Set(std::shared_ptr<engine::Sprite> iconSprite, const std::string& nameKey, std::function<void()> onClick,
             int fontSize);

    template <class V>
    void VisitFields(V& v) {
        v("btnName", btnName);
        v("icon", icon);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<IconTextButton>& c);
};

#pragma once
// One row of the more-games page's table: icon, name, description and an install button that opens the
// app's store address through the Java host.
#include <cstdint>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/promotion/DisplayModels.h"

namespace MoreGame {

class TableItemScript : public engine::Component {
public:
    engine::Ref<engine::RawImage> icon;
    engine::Ref<engine::Text> appName;
    engine::Ref<engine::Text> desc;
    engine::Ref<engine::Text> buttonText;
    engine::Ref<engine::Button> installButton;

    // index is not used.
    void Setup(const DisplayModel& dm, std::int32_t index);

    template <class V>
    void VisitFields(V& v) {
        v("icon", icon);
        v("appName", appName);
        v("desc", desc);
        v("buttonText", buttonText);
        v("installButton", installButton);
    }
    static void Bind(engine::lua::ClassBuilder<TableItemScript>& c);
};

} // namespace MoreGame

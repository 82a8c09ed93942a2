#pragma once
// The notice panel: a main picture, a title and an information picture, and a go button that grows in once
// the panel has opened and then pulses. The caller supplies the go action; the button does not close the panel.
#include <functional>
#include <memory>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/panels/BasePanel.h"

class ShowNotifyScript : public BasePanel {
public:
    static constexpr float GO_GROW_SECONDS = 0.3f;
    static constexpr float GO_PULSE_SCALE = 1.1f;
    static constexpr float GO_PULSE_SECONDS = 1.0f;

    engine::Ref<engine::RawImage> title;
    engine::Ref<engine::RawImage> info;
    engine::Ref<engine::Text> btnText;
    engine::Ref<engine::RawImage> mainImage;
    engine::Ref<engine::Transform> btnTran;

    void Show(std::shared_ptr<engine::Texture> mainTex, std::shared_ptr<engine::Texture> titleTex,
              std::shared_ptr<engine::Texture> infoTex, std::function<void()> onClickGo, engine::Transform* tran);

    template <class V>
    void VisitFields(V& v) {
        BasePanel::VisitFields(v);
        v("title", title);
        v("info", info);
        v("btnText", btnText);
        v("mainImage", mainImage);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<ShowNotifyScript>& c);

protected:
    engine::Routine StartUp() override;
    engine::Routine DoBtnActions() override;
};

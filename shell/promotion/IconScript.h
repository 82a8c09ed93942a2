#pragma once
// An icon that every INTERVAL seconds takes the next app from its supplier and cross-fades to its picture
// through the icon's own copy of its material: "_MainTex" is the picture faded from, "_ToTex" the one faded
// to, "_Progress" the seconds since the change. Inert until SetAction. The pictures the supplier hands out
// are new textures the icon owns: each one faded from is released at the next change.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "shell/promotion/DisplayModels.h"

namespace MoreGame {

class IconScript : public engine::Component {
public:
    using TextureAction = std::function<std::shared_ptr<DisplayModel>()>;
    static constexpr std::int32_t INTERVAL = 3;

    engine::Ref<engine::Image> newIcon;
    engine::Ref<engine::RawImage> _rawImage;
    std::shared_ptr<engine::Texture> _defaultIcon;
    TextureAction mGetTextureAction;
    float t = 11;
    float p = 0;
    std::shared_ptr<engine::Material> mMat;
    std::shared_ptr<engine::Texture> targetTex;
    std::shared_ptr<engine::Texture> mainTex;

    // Stores the supplier and shows defaultIcon.
    void SetAction(TextureAction action, std::shared_ptr<engine::Texture> defaultIcon);
    // Calls the supplier and drops its answer.
    void OnClicked();
    void ChangeTexture();

    template <class V>
    void VisitFields(V& v) {
        v("newIcon", newIcon);
        v("_rawImage", _rawImage);
    }
    static void Bind(engine::lua::ClassBuilder<IconScript>& c);

    void Awake() override;
    void Update() override;

private:
    engine::RawImage* RawImage();
};

} // namespace MoreGame

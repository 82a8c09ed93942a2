#pragma once
// The more-games entry button of the more-games page and of scripts: a Chinese and an English picture, one
// shown by Show according to the text table's language. OnClick, DefaultIcon, DefaultURL and the sounds are
// wired by the object template or by the page (OnClick) and by scripts.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RawImage.h"
#include "shell/promotion/DisplayModels.h"

class MoreGameButtonScript : public engine::Component {
public:
    engine::Ref<engine::RawImage> zh;
    engine::Ref<engine::RawImage> en;
    std::function<void()> OnClick;
    std::shared_ptr<engine::Texture> DefaultIcon;
    std::string DefaultURL;
    std::shared_ptr<engine::AudioClip> clickSound;
    std::shared_ptr<engine::AudioClip> popupSound;

    bool isChinese() const;
    // The object's audio source; none when it has none.
    engine::AudioSource* mAudioSource() const { return GetComponent<engine::AudioSource>(); }

    void SetupUI(engine::RawImage*, std::function<std::shared_ptr<MoreGame::DisplayModel>()>, std::function<void()>) {}
    // Shows the language's picture and hides the other; the button's own object is left as it is.
    MoreGameButtonScript* Show(std::function<void()> onClickClose = {});
    // Deactivates the button's own object.
    MoreGameButtonScript* Hide();
    // Activates the Chinese picture's object exactly when chinese, the English one's exactly when not.
    static void ShowLanguage(engine::RawImage* zh, engine::RawImage* en, bool chinese);

    template <class V>
    void VisitFields(V& v) {
        v("zh", zh);
        v("en", en);
        v("DefaultIcon", DefaultIcon);
        v("DefaultURL", DefaultURL);
        v("clickSound", clickSound);
        v("popupSound", popupSound);
    }
    static void Bind(engine::lua::ClassBuilder<MoreGameButtonScript>& c);
};

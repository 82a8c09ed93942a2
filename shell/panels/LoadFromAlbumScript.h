#pragma once
// The album-or-camera choice: two buttons, load from the album and take a photo, calling the caller's
// actions. Its factory starts no opening: the panel shows as authored, without growing or sound.
#include <functional>
#include <memory>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/panels/BasePanel.h"


class LoadFromAlbumScript : public BasePanel {
public:
    using PictureSource = std::function<std::shared_ptr<engine::Texture>()>;
    static constexpr int CHINESE_FONT_SIZE = 36;
    static constexpr float CHINESE_LABEL_X = 60.0f;

    engine::Ref<engine::Text> loadText;
    engine::Ref<engine::Text> takeText;
    engine::Ref<engine::Image> loadBtn;
    engine::Ref<engine::Image> takeBtn;
    std::function<void()> mOnClickLoad;
    std::function<void()> mOnClickTake;
    // Kept for the caller; the panel never calls it.
    PictureSource mOnFinished;

    // Stores the actions and the origin; does not open.
    void Show(std::function<void()> onClickLoad, std::function<void()> onClickTake, PictureSource onFinish,
              engine::Transform* tran);

    template <class V>
    void VisitFields(V& v) {
        BasePanel::VisitFields(v);
        v("loadText", loadText);
        v("takeText", takeText);
        v("loadBtn", loadBtn);
        v("takeBtn", takeBtn);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<LoadFromAlbumScript>& c);

protected:
    engine::Routine StartUp() override;
};

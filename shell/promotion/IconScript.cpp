/*
 * Asks a supplier for a picture at intervals and hands pairs of textures to a fading material.
 * Update keeps the two clocks, t for the next change and p for the fade, while ChangeTexture moves
 * the target picture to the source place and releases the older source.
 */
#include "shell/promotion/IconScript.h"

#include "engine/assets/Resources.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"

namespace MoreGame {

engine::RawImage* IconScript::RawImage() {
    if (!_rawImage) _rawImage = engine::Ref<engine::RawImage>(GetComponent<engine::RawImage>());
    return _rawImage.Get();
}

void IconScript::Awake() { RawImage(); }

void IconScript::SetAction(TextureAction action, std::shared_ptr<engine::Texture> defaultIcon) {
    mGetTextureAction = std::move(action);
    if (engine::RawImage* image = RawImage()) image->SetTexture(defaultIcon);
    _defaultIcon = std::move(defaultIcon);
}

void IconScript::OnClicked() {
    if (mGetTextureAction) (void)mGetTextureAction();
}

void IconScript::Update() {
    // t starts at 11, above the interval of 3, so the first Update already attempts a change.
    if (t > INTERVAL) {
        t = 0;
        ChangeTexture();
    }
    if (mMat) mMat->SetFloat("_Progress", p);
    if (targetTex && !targetTex->name.empty()) p += engine::Time::deltaTime();
    t += engine::Time::deltaTime();
}

void IconScript::ChangeTexture() {
    if (!mGetTextureAction) return;
    std::shared_ptr<DisplayModel> m = mGetTextureAction();
    // Leaves before anything is altered, so an answer without a named picture keeps the current
    // pair.
    if (!m || !m->icon || m->icon->name.empty()) return;
    if (mainTex) {
        // The default icon is unloaded as an asset; other pictures are destroyed.
        if (mainTex == _defaultIcon)
            engine::Resources::UnloadAsset(mainTex.get());
        else
            engine::Object::DestroyImmediate(mainTex.get());
    }
    engine::RawImage* image = RawImage();
    p = 0;
    // The first change fades from the image's own texture to A, the next from A to B.
    mainTex = targetTex ? targetTex : (image ? image->texture() : nullptr);
    targetTex = m->icon;
    if (!mMat && image) {
        // Copied so that the fade doesn't show on other images sharing the material.
        mMat = std::make_shared<engine::Material>(*image->material());
        image->SetMaterial(mMat);
    }
    if (image) image->SetTexture(mainTex);
    if (mMat) {
        mMat->SetTexture("_MainTex", mainTex);
        mMat->SetTexture("_ToTex", targetTex);
    }
    if (engine::Image* badge = newIcon.Get()) badge->gameObject()->SetActive(m->isNew);
}

void IconScript::Bind(engine::lua::ClassBuilder<IconScript>& c) {
    c.Base<engine::Component>();
    c.Field("newIcon", &IconScript::newIcon);
    c.Field("t", &IconScript::t);
    c.Field("p", &IconScript::p);
    c.Constant("INTERVAL", INTERVAL);
    c.Method("OnClicked", &IconScript::OnClicked);
    c.Method("ChangeTexture", &IconScript::ChangeTexture);
}

} // namespace MoreGame

#pragma once
// A UI image whose picture is chosen by name from a sprite atlas: setting the name (or the atlas) picks the
// atlas's copy of that picture. A picture assigned directly passes its name (without "(Clone)") on to
// spriteName. Without a picture the image draws nothing.
#include <memory>
#include <string>

#include "engine/assets/SpriteAtlas.h"
#include "engine/ui/Image.h"

class AtlasImage : public engine::Image {
public:
    const std::string& spriteName() const { return m_SpriteName; }
    void SetSpriteName(const std::string& value);
    const std::shared_ptr<engine::SpriteAtlas>& spriteAtlas() const { return m_SpriteAtlas; }
    void SetSpriteAtlas(std::shared_ptr<engine::SpriteAtlas> value);

    void SetMaterialDirty() override;

    template <class V>
    void VisitFields(V& v) {
        Image::VisitFields(v);
        v("m_SpriteName", m_SpriteName);
        v("m_SpriteAtlas", m_SpriteAtlas);
    }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    std::string m_SpriteName;
    std::shared_ptr<engine::SpriteAtlas> m_SpriteAtlas;
    std::string _lastSpriteName;
};

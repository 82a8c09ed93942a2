/*
 * Keeps the sprite name and the shown sprite in step through SetMaterialDirty, which compares the
 * current name with the one it last resolved. The name setter and changes of the sprite itself
 * both end up there.
 */
#include "toolkit/screen/AtlasImage.h"

#include "engine/ui/VertexHelper.h"

namespace {
std::string WithoutClone(std::string name) {
    const std::string mark = engine::SpriteAtlas::CLONE_SUFFIX;
    for (auto at = name.find(mark); at != std::string::npos; at = name.find(mark, at)) name.erase(at, mark.size());
    return name;
}
} // namespace

void AtlasImage::SetSpriteName(const std::string& value) {
    if (value == m_SpriteName) return;
    m_SpriteName = value;
    SetMaterialDirty();
}

void AtlasImage::SetSpriteAtlas(std::shared_ptr<engine::SpriteAtlas> value) {
    if (value == m_SpriteAtlas) return;
    m_SpriteAtlas = std::move(value);
    SetMaterialDirty();
}

void AtlasImage::SetMaterialDirty() {
    // With an unchanged name the trigger may be a newly assigned sprite, so the name is read back
    // from the sprite that is showing.
    if (_lastSpriteName == m_SpriteName && sprite()) m_SpriteName = WithoutClone(sprite()->name);
    if (_lastSpriteName != m_SpriteName) {
        // Must be stored before SetSprite, or the nested call would see different names and look
        // the sprite up again.
        _lastSpriteName = m_SpriteName;
        // Setting the picture comes back here with the names equal, so this runs once.
        SetSprite(m_SpriteAtlas ? m_SpriteAtlas->GetSprite(m_SpriteName) : nullptr);
    }
    Image::SetMaterialDirty();
}

void AtlasImage::OnPopulateMesh(engine::VertexHelper& vh) {
    if (!activeSprite()) {
        vh.Clear();
        return;
    }
    Image::OnPopulateMesh(vh);
}

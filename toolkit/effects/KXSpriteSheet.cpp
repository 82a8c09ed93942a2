/*
 * Cuts the material's main texture into frames, then on each update puts one of them back as the
 * main texture, scrolls its offset and shifts the mesh's vertices. Start finds the renderer and
 * filter and copies the rest positions before cutting; Update works from those copies. A sheet
 * that cannot be cut leaves the frame list empty, and Update then skips the swap while scrolling
 * and bobbing go on.
 */
#include "toolkit/effects/KXSpriteSheet.h"

#include <cmath>
#include <string>

#include "core/bridge/ZNUtils.h"
#include "engine/assets/Material.h"
#include "engine/math/Random.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"

using engine::Texture2D;
using engine::Vector2;
using engine::Vector3;

// Null when the renderer or its shared material is missing, so callers have one pointer to test.
std::shared_ptr<engine::Material> KXSpriteSheet::SheetMaterial() const {
    engine::MeshRenderer* renderer = mMeshRender.Get();
    if (!renderer || !renderer->sharedMaterial()) return nullptr;
    return renderer->material();
}

void KXSpriteSheet::NecessaryPartsTest() {
    engine::MeshRenderer* renderer = mMeshRender.Get();
    if (!renderer || !renderer->sharedMaterial()) engine::Log::Error(NO_RENDERER, this);
    engine::MeshFilter* filter = mMeshFilter.Get();
    if (!filter || !filter->sharedMesh) engine::Log::Error(NO_MESH, this);
}

// The position returns to 0 even when no cut follows. Without a material the old frames stay; the
// later failures come after the list is cleared and leave it empty.
void KXSpriteSheet::ResetTextures() {
    mSpriteSheetIndex = 0;
    m_position = 0;
    m_lastIndex = 0;
    std::shared_ptr<engine::Material> material = SheetMaterial();
    if (!material) return;
    auto texture = std::dynamic_pointer_cast<Texture2D>(material->mainTexture());
    // Update makes a frame the main texture, so a match by pointer brings the uncut sheet back. A
    // texture set from outside matches none and becomes the new sheet. This must come before the
    // frames are cleared.
    if (m_sheet && !mSegmentTextures.empty() && texture)
        for (const auto& frame : mSegmentTextures)
            if (frame == texture) texture = m_sheet;
    mSegmentTextures.clear();
    if (!texture) {
        engine::Log::Error("KXSpriteSheet: the material has no readable main texture to cut", this);
        return;
    }
    if (TileX < 1 || TileY < 1) {
        engine::Log::Error("KXSpriteSheet: tile counts must be at least 1, not " + std::to_string(TileX) + " x " +
                               std::to_string(TileY),
                           this);
        return;
    }
    // Whole-pixel division: a width of 100 in 8 tiles gives frames of 12, and the 4 pixels left at
    // the right, like spare rows at the top, are in no frame.
    const int frameWidth = texture->width() / TileX;
    const int frameHeight = texture->height() / TileY;
    if (frameWidth < 1 || frameHeight < 1) {
        engine::Log::Error("KXSpriteSheet: a " + std::to_string(texture->width()) + " x " +
                               std::to_string(texture->height()) + " texture is smaller than its " +
                               std::to_string(TileX) + " x " + std::to_string(TileY) + " grid",
                           this);
        return;
    }
    if (!texture->isReadable) {
        engine::Log::Error("KXSpriteSheet: the pixels of \"" + texture->name + "\" cannot be read", this);
        return;
    }
    m_sheet = texture;
    mSegmentTextures.reserve(static_cast<std::size_t>(TileX) * TileY);
    // With 8 x 8 tiles on a 256 x 256 sheet, frame 9 is i = 1, j = 1 and is read from x = 32, y =
    // 192.
    for (int i = 0; i < TileY; ++i) {
        for (int j = 0; j < TileX; ++j) {
            auto frame = std::make_shared<Texture2D>(frameWidth, frameHeight);
            frame->name = texture->name + "_" + std::to_string(i * TileX + j);
            frame->filterMode = texture->filterMode;
            frame->wrapMode = texture->wrapMode;
            // Texture rows count from the bottom, frames from the top.
            frame->SetPixels(texture->GetPixels(j * frameWidth, (TileY - 1 - i) * frameHeight, frameWidth, frameHeight));
            frame->Apply();
            mSegmentTextures.push_back(std::move(frame));
        }
    }
}

void KXSpriteSheet::Start() {
    mMeshRender = engine::Ref<engine::MeshRenderer>(GetComponent<engine::MeshRenderer>());
    mMeshFilter = engine::Ref<engine::MeshFilter>(GetComponent<engine::MeshFilter>());
    NecessaryPartsTest();
    mVerticesTime.clear();
    mVertices.clear();
    if (engine::MeshFilter* filter = mMeshFilter.Get(); filter && filter->sharedMesh) {
        mVertices = filter->sharedMesh->vertices;
        mVerticesTime.reserve(mVertices.size());
        for (std::size_t i = 0; i < mVertices.size(); ++i) mVerticesTime.push_back(engine::Random::Range(0.0f, 360.0f));
    }
    ResetTextures();
}

void KXSpriteSheet::Update() {
    const float dt = engine::Time::deltaTime();
    std::shared_ptr<engine::Material> material = SheetMaterial();
    // An index equal to the one stored last time was not changed from outside, so the unrounded
    // double goes on; otherwise the step starts from the new index.
    m_position = static_cast<double>(mSpriteSheetIndex) == m_lastIndex ? m_position + dt * Frames
                                                                         : static_cast<double>(mSpriteSheetIndex) + dt * Frames;
    mSpriteSheetIndex = static_cast<float>(m_position);
    m_lastIndex = static_cast<double>(mSpriteSheetIndex);
    if (material && !mSegmentTextures.empty()) {
        const long long count = static_cast<long long>(mSegmentTextures.size());
        // With 64 frames, position 65.5 gives frame 1. Negative positions wrap too: -0.5 floors to
        // -1 and becomes 63.
        long long frame = static_cast<long long>(std::floor(m_position)) % count;
        if (frame < 0) frame += count;
        material->SetMainTexture(mSegmentTextures[static_cast<std::size_t>(frame)]);
    }
    if (material)
        material->SetMainTextureOffset(material->mainTextureOffset() + Vector2(RollingSpeedX, RollingSpeedY) * dt);

    if (WaveRange == 0) return;
    engine::MeshFilter* filter = mMeshFilter.Get();
    if (!filter || !filter->sharedMesh) return;
    engine::Mesh& mesh = *filter->sharedMesh;
    // A mesh replaced since start keeps its own vertices beyond the ones measured then.
    const std::size_t n = std::min(mVertices.size(), mesh.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Measured from the rest position, so offsets do not add up over the frames.
        mesh.vertices[i] = mVertices[i] + Vector3(0, WaveRange * ZNUtils::HighPerformanceSin(mVerticesTime[i]), 0);
        mVerticesTime[i] += dt * WaveFrequency;
    }
    mesh.RecalculateBounds();
}

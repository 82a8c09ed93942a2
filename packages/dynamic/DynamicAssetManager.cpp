/*
 * Shares decoded pictures between users by counting references per path and writable flag.
 * GetTexture adds a reference and decodes when no usable texture is cached; RemoveTexture only
 * lowers the count. The freeing is left to a routine started in Init, which visits the entries
 * frame by frame and destroys textures whose count is 0. Entries outlive their textures, so a
 * later request fills the same entry again. The release switch and the transparent sprite are kept
 * in a separate state object, because their accessors are static.
 */
#include "packages/dynamic/DynamicAssetManager.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "core/bridge/BridgeState.h"
#include "core/config/G.h"
#include "engine/assets/Profiler.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "packages/loading/ResourcesManager.h"

namespace {

struct ManagerState {
    bool isAutoCallEngineReleaseEnabled = true;
    std::shared_ptr<engine::Sprite> transparentSprite;
};

constexpr double BYTES_PER_MB = 1048576.0;

// Pads but never cuts: a string already at or beyond the width comes back whole, so long paths
// push the log columns to the right.
std::string PadRight(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string Fixed1(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// "ui/icons/a" gives "a"; a path without a slash is returned unchanged.
std::string LastPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool DynamicAssetManager::isAutoCallEngineReleaseEnabled() {
    return BridgeState<ManagerState>::Get().isAutoCallEngineReleaseEnabled;
}

void DynamicAssetManager::SetIsAutoCallEngineReleaseEnabled(bool value) {
    BridgeState<ManagerState>::Get().isAutoCallEngineReleaseEnabled = value;
}

// The flag is part of the key, so "ui/a" can be cached twice, as "ui/a_True" and "ui/a_False",
// with separate counts.
std::string DynamicAssetManager::Key(const std::string& path, bool textureWritable) {
    return path + "_" + (textureWritable ? "True" : "False");
}

void DynamicAssetManager::Init() { StartRoutine(ReleasePass()); }

std::shared_ptr<engine::Texture2D> DynamicAssetManager::GetTexture(const std::string& path, bool textureWritable,
                                                                   const std::string& name) {
    const std::string key = Key(path, textureWritable);
    TextureInfo* entry = mCached.Find(key);
    // The pointer alone is not enough: a texture can be destroyed while shared pointers to it
    // remain, so its life flag is checked as well.
    if (entry && entry->texture && entry->texture->Life()->alive && entry->texture->width() > 2) {
        ++entry->count;
        return entry->texture;
    }
    // A miss, a released texture, or a placeholder of at most 2 pixels: decode the picture (again). The
    // reference is counted once, when the decoded texture is handed out.
    try {
        auto asset = ResourcesManager::Load<engine::TextAsset>(path, false);
        if (!asset) throw std::runtime_error("no picture asset at this path");
        std::shared_ptr<engine::Texture2D> texture;
        // A live placeholder is decoded into in place, so those already holding it see the
        // picture. Otherwise a new 2 x 2 texture is the target for LoadImage.
        if (entry && entry->texture && entry->texture->Life()->alive) texture = entry->texture;
        else texture = std::make_shared<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, false);
        texture->name = LastPart(path);
        texture->wrapMode = engine::TextureWrapMode::Clamp;
        std::string error;
        if (!texture->LoadImage(asset->bytes(), !textureWritable, &error))
            throw std::runtime_error(error.empty() ? "the picture cannot be decoded" : error);
        // The entry is created only after decoding succeeded, so a failed first load leaves
        // nothing in the cache. On a reload the old entry keeps its count, path and first
        // requester's name.
        if (!entry) {
            TextureInfo info;
            info.path = path;
            info.gameObjectName = name;
            info.writeable = textureWritable;
            entry = &mCached[key];
            *entry = std::move(info);
        }
        entry->texture = texture;
        // Reached only on success; the error path returns null without taking a reference, so it
        // needs no matching RemoveTexture.
        ++entry->count;
        return texture;
    } catch (const std::exception& e) {
        // No stack trace is kept for C++ exceptions; the line keeps its three parts.
        engine::Log::Error("Load Faild:" + path + "\n" + e.what() + "\n");
        return nullptr;
    }
}

void DynamicAssetManager::RemoveTexture(const std::string& path, bool textureWritable) {
    if (path.empty()) return;
    const std::string key = Key(path, textureWritable);
    TextureInfo* entry = mCached.Find(key);
    if (!entry) {
        engine::Log::Warning("not find: " + key);
        return;
    }
    // The texture stays in the entry at count 0, so a GetTexture before the next release pass can
    // take it up again without decoding.
    if (entry->count > 0) --entry->count;
}

void DynamicAssetManager::DisposeDynamicAsset() {
    // Nothing is garbage collected in the engine: dropping the cached assets nobody holds frees them.
    engine::Resources::UnloadUnusedAssets();
}

std::string DynamicAssetManager::LogStatusInfo() const {
    int live = 0;
    std::int64_t bytes = 0;
    std::string lines;
    for (const auto& [key, info] : mCached) {
        // Released entries are left out of both the total and the lines.
        if (!info.texture || !info.texture->Life()->alive) continue;
        ++live;
        const std::int64_t size = engine::Profiler::GetRuntimeMemorySizeLong(info.texture.get());
        bytes += size;
        // The divisor is a double, so the byte count is not cut to whole megabytes: 1572864 bytes
        // print as 1.5.
        lines += "References: " + std::to_string(info.count) + " <-- <color=green>" + Fixed1(size / BYTES_PER_MB) +
                 "MB " + PadRight(info.path, 60) + "</color> writable: " +
                 PadRight(info.writeable ? "True" : "False", 10) + "   GO: <color=green>" + info.gameObjectName +
                 "</color>\n";
    }
    std::string text = "Total Textures: " + std::to_string(live) + "  <color=red>Memories: " + Fixed1(bytes / BYTES_PER_MB) +
                       "MB/" + Fixed1(engine::Profiler::GetTotalAllocatedMemoryLong() / BYTES_PER_MB) +
                       "MB</color>\n" + lines;
    for (char& ch : text)
        if (ch == '\\') ch = '/';
    return text;
}

std::shared_ptr<engine::Sprite> DynamicAssetManager::transparentSprite() {
    ManagerState& state = BridgeState<ManagerState>::Get();
    if (!state.transparentSprite) {
        auto texture = std::make_shared<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, false);
        // Four pixels fill the 2 x 2 texture, white with alpha 0.
        texture->SetPixels32(std::vector<engine::Color32>(4, engine::Color32(255, 255, 255, 0)));
        texture->Apply();
        state.transparentSprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 2, 2), engine::Vector2(0, 0),
                                                         engine::Sprite::DEFAULT_PIXELS_PER_UNIT, 0,
                                                         engine::SpriteMeshType::FullRect);
        state.transparentSprite->name = "transparentSprite";
    }
    return state.transparentSprite;
}

engine::Routine DynamicAssetManager::ReleasePass() {
    for (;;) {
        // Tested at the start of each round; when it fails the routine ends rather than pauses.
        if (!enabled() || !gameObject()->activeInHierarchy()) co_return;
        if (logDetails) engine::Log::Info(LogStatusInfo());
        co_await G::OneSecond;
        // The keys are copied first because the cache can gain entries while this routine is
        // suspended, which must not disturb the loop.
        std::vector<std::string> keys;
        for (const auto& [key, info] : mCached) keys.push_back(key);
        for (const std::string& key : keys) {
            engine::Routine release = ReleaseEntry(key);
            co_await std::move(release);
        }
        co_await G::OneSecond;
        if (isAutoCallEngineReleaseEnabled()) DisposeDynamicAsset();
    }
}

// The key is taken by value so that the suspended routine owns it.
engine::Routine DynamicAssetManager::ReleaseEntry(std::string key) {
    co_await engine::NextFrame{};
    // Looked up after the wait, not before, so the count is current: a texture requested again
    // during that frame is kept.
    TextureInfo* entry = mCached.Find(key);
    if (entry && entry->count == 0 && entry->texture) {
        // Destroy needs the raw pointer, so it comes before the reset. The emptied entry makes the
        // next GetTexture decode again.
        engine::Object::Destroy(entry->texture.get());
        entry->texture.reset();
    }
}

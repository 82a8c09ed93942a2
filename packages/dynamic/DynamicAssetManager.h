#pragma once
// The process's shared, reference-counted cache of pictures decoded at run time. A picture is an encoded
// image stored as a text asset; each (path, writable) pair is decoded once and shared. A release pass,
// started when the manager awakes, frees the textures nobody references, one entry per frame, about every
// two seconds; entries stay and are decoded again on the next GetTexture.
#include <memory>
#include <string>

#include "core/services/ComponentSingleton.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "packages/records/OrderedDictionary.h"

class DynamicAssetManager : public ComponentSingleton<DynamicAssetManager> {
public:
    struct TextureInfo {
        int count = 0; // never below 0
        std::shared_ptr<engine::Texture2D> texture; // none once released
        bool writeable = false;
        std::string path;
        std::string gameObjectName;
    };

    bool logDetails = false;
    OrderedDictionary<TextureInfo> mCached; // key: path + "_True" or "_False"

    // After every release pass: unload the assets nothing references (default on).
    static bool isAutoCallEngineReleaseEnabled();
    static void SetIsAutoCallEngineReleaseEnabled(bool value);

    static std::string Key(const std::string& path, bool textureWritable);

    // The shared texture of the picture at path, with one reference more; none (and "Load Faild:") when the
    // asset is missing or cannot be decoded.
    std::shared_ptr<engine::Texture2D> GetTexture(const std::string& path, bool textureWritable, const std::string& name);
    // One reference less, never below 0; the texture goes at the next release pass.
    void RemoveTexture(const std::string& path, bool textureWritable);
    void DisposeDynamicAsset();
    std::string LogStatusInfo() const;

    // A 2 x 2 fully transparent sprite, made on first use and kept for the run.
    static std::shared_ptr<engine::Sprite> transparentSprite();

    static void Bind(engine::lua::ClassBuilder<DynamicAssetManager>& c);

protected:
    void Init() override;

private:
    engine::Routine ReleasePass();
    engine::Routine ReleaseEntry(std::string key);
};

#pragma once
// One static accessor for a settings record in the built-in resources: the sub-game's record wins over
// the main one, and the first one found is kept for the rest of the run.
#include <memory>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/serial/FieldSerializer.h"

template <class R, class A>
class SettingsAssetReader {
public:
    virtual ~SettingsAssetReader() = default;
    virtual std::string AssetNameInResources() const = 0;
    virtual std::string SubGameAssetNameInResources() const = 0;

    static A* Asset() {
        std::shared_ptr<A>& cached = Cache();
        if (cached && !cached->Life()->alive) cached.reset(); // destroyed by the engine: load again
        if (!cached) cached = Load(Reader().SubGameAssetNameInResources());
        if (!cached) {
            cached = Load(Reader().AssetNameInResources());
            if (!cached) engine::Log::Error("Resources 资源目录中无法找到 配置文件 -> " + Reader().AssetNameInResources());
        }
        return cached.get();
    }
    static std::shared_ptr<A> SharedAsset() {
        Asset();
        return Cache();
    }
    // Forgets the cached record (a new run, or a test that swaps the built-in resources).
    static void ResetCache() { Cache().reset(); }

private:
    static R& Reader() {
        static R reader;
        return reader;
    }
    static std::shared_ptr<A>& Cache() {
        static std::shared_ptr<A> asset;
        return asset;
    }
    // The record is a data asset of the built-in resources (JSON of its public fields) or an asset of its own kind.
    static std::shared_ptr<A> Load(const std::string& name) {
        auto obj = engine::Resources::Load(name);
        if (!obj) return nullptr;
        if (auto own = std::dynamic_pointer_cast<A>(obj)) return own;
        auto data = std::dynamic_pointer_cast<engine::DataAsset>(obj);
        if (!data) return nullptr;
        auto record = std::make_shared<A>();
        record->name = name;
        engine::serial::FromJson(data->data(), *record);
        return record;
    }
};

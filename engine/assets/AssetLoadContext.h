#pragma once
// What a loader knows about the asset it turns from bytes into an object.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Object;
class AssetBundle;

struct AssetLoadContext {
    std::string path;          // where the bytes came from: the bundle's lower-case path or the resource file
    std::string kind;          // the kind the bytes are stored as
    nlohmann::json meta;       // import settings (sprite rect, pivot, wrap mode...); null when there are none
    AssetBundle* bundle = nullptr; // the bundle being read, valid during the load only; none for built-in resources

    // Finds another asset named by a stored reference (a material's texture); none when it cannot be had.
    // Safe to keep and call after the load.
    std::function<std::shared_ptr<Object>(const std::string& path, const std::string& kind)> resolve;

    std::shared_ptr<Object> Resolve(const std::string& refPath, const std::string& refKind) const {
        return resolve ? resolve(refPath, refKind) : nullptr;
    }
};

} // namespace engine

/*
 * Turns a package's manifest JSON into a table of bundles and answers dependency and hash queries
 * from it. FromJson checks the whole text before building anything, so one bad entry yields no
 * manifest at all. The constructor keeps the bundles in stored order beside a map from name to
 * position, and lookups by name go through Find on that map.
 */
#include "engine/assets/AssetBundleManifest.h"

#include <algorithm>
#include <set>

#include "engine/runtime/Log.h"

namespace engine {

// FromJson refuses repeated names beforehand; in a list passed in directly, the first entry of a
// name wins and later ones are dropped silently.
AssetBundleManifest::AssetBundleManifest(std::vector<BundleInfo> bundles) : Object(ASSET_NAME) {
    for (auto& b : bundles) {
        if (m_byName.count(b.name)) continue;
        // The size before the push is the position this entry will take, and b.name must be read
        // before the move below.
        m_byName[b.name] = m_bundles.size();
        m_bundles.push_back(std::move(b));
    }
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view text, std::string* error) {
    auto fail = [error](const std::string& why) -> std::shared_ptr<AssetBundleManifest> {
        if (error) *error = why;
        return nullptr;
    };
    // The last argument turns parse exceptions off: malformed text comes back as a discarded value
    // instead.
    nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return fail("manifest is not a JSON object");
    auto list = root.find("bundles");
    if (list == root.end() || !list->is_array()) return fail("manifest has no bundle list");
    std::vector<BundleInfo> bundles;
    std::set<std::string> names;
    for (const auto& b : *list) {
        if (!b.is_object()) return fail("manifest entry is not an object");
        auto name = b.find("name");
        auto hash = b.find("hash");
        auto deps = b.find("dependencies");
        if (name == b.end() || !name->is_string() || name->get<std::string>().empty())
            return fail("manifest entry without a name");
        BundleInfo info;
        info.name = name->get<std::string>();
        if (!names.insert(info.name).second) return fail("bundle listed twice: " + info.name);
        if (hash == b.end() || !hash->is_string()) return fail("bundle without a hash: " + info.name);
        info.hash = Hash128::Parse(hash->get<std::string>());
        // An all-zero hash also counts as invalid once parsed, so the text decides: exactly 32
        // zeros pass, other invalid results are refused.
        if (!info.hash.isValid() && hash->get<std::string>() != std::string(32, '0'))
            return fail("bundle with a malformed hash: " + info.name);
        // A missing or null list means no dependencies. The names are not checked against the
        // bundle list.
        if (deps != b.end() && !deps->is_null()) {
            if (!deps->is_array()) return fail("dependencies of " + info.name + " are not a list");
            for (const auto& d : *deps) {
                if (!d.is_string() || d.get<std::string>().empty())
                    return fail("dependency of " + info.name + " is not a name");
                info.dependencies.push_back(d.get<std::string>());
            }
        }
        bundles.push_back(std::move(info));
    }
    return std::make_shared<AssetBundleManifest>(std::move(bundles));
}

std::string AssetBundleManifest::ToJson() const {
    nlohmann::ordered_json root;
    // The explicit array makes an empty manifest write [] rather than null, which FromJson would
    // refuse.
    root["bundles"] = nlohmann::ordered_json::array();
    for (const auto& b : m_bundles) {
        nlohmann::ordered_json e;
        e["name"] = b.name;
        e["hash"] = b.hash.ToString();
        e["dependencies"] = b.dependencies;
        root["bundles"].push_back(std::move(e));
    }
    return root.dump();
}

std::shared_ptr<Object> AssetBundleManifest::Load(const std::string& name, std::string_view bytes,
                                                  const AssetLoadContext& context) {
    std::string error;
    auto manifest = FromJson(bytes, &error);
    if (!manifest) {
        Log::Error("Bundle manifest " + context.path + " is unreadable: " + error);
        return nullptr;
    }
    manifest->name = name;
    return manifest;
}

const AssetBundleManifest::BundleInfo* AssetBundleManifest::Find(const std::string& bundle) const {
    auto it = m_byName.find(bundle);
    return it == m_byName.end() ? nullptr : &m_bundles[it->second];
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(m_bundles.size());
    for (const auto& b : m_bundles) out.push_back(b.name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
    const BundleInfo* info = Find(bundle);
    return info ? info->dependencies : std::vector<std::string>{};
}

// Walks the graph with a stack, then sorts the result by scanning m_bundles. If A needs B and C,
// and B needs D, the stack starts as C, B; B is popped, D is pushed, and the visit order is B, D,
// C. A manifest stored as D, C, B, A answers D, C, B.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
    std::set<std::string> reached;
    std::vector<std::string> unlisted;
    std::vector<std::string> pending = GetDirectDependencies(bundle);
    std::reverse(pending.begin(), pending.end()); // a stack: the first direct dependency is walked first
    while (!pending.empty()) {
        std::string next = std::move(pending.back());
        pending.pop_back();
        // Skipping the start bundle and names already reached is what ends the walk on a cycle,
        // and it keeps an unlisted name from being added twice.
        if (next == bundle || !reached.insert(next).second) continue;
        const BundleInfo* info = Find(next);
        if (!info) {
            unlisted.push_back(next);
            continue;
        }
        // Reversed so that the depth-first walk meets dependencies in their stored order.
        for (auto it = info->dependencies.rbegin(); it != info->dependencies.rend(); ++it) pending.push_back(*it);
    }
    std::vector<std::string> out;
    for (const auto& b : m_bundles)
        if (reached.count(b.name) && b.name != bundle) out.push_back(b.name);
    out.insert(out.end(), unlisted.begin(), unlisted.end());
    return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const std::string& bundle) const {
    const BundleInfo* info = Find(bundle);
    return info ? info->hash : Hash128();
}

} // namespace engine

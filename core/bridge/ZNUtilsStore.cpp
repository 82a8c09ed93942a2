// The store product list read for price reporting.
#include <algorithm>
#include <filesystem>

#include <lua.hpp>

#include "core/bridge/BridgeText.h"
#include "core/bridge/ZNUtils.h"
#include "core/bridge/ZNUtilsPlistLua.h"
#include "core/bridge/ZNUtilsState.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PropertyList.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* PRODUCT_LIST_FILE = "productInfo.plist";

// Where the list is looked for: an updated copy in the persistent folder first, then the shipped one.
std::vector<fs::path> ProductListCandidates() {
    // The order is the priority, since GetProductInfoList takes the first path that is a regular
    // file. An empty folder is skipped, because joining onto it would give a path relative to the
    // working directory.
    std::vector<fs::path> paths;
    const std::string persistent = engine::Application::persistentDataPath();
    if (!persistent.empty()) {
        paths.push_back(fs::path(persistent) / "Data" / "Raw" / "store" / PRODUCT_LIST_FILE);
        paths.push_back(fs::path(persistent) / "store" / PRODUCT_LIST_FILE);
    }
    const std::string shipped = engine::Application::streamingAssetsPath();
    if (!shipped.empty()) paths.push_back(fs::path(shipped) / "store" / PRODUCT_LIST_FILE);
    return paths;
}

// Gives ids and prices one text form, whatever type the list stores them in. Types without a case,
// such as arrays, give an empty text.
std::string ScalarText(const engine::PlistValue& v) {
    switch (v.Type()) {
    case engine::PlistType::String: return v.AsString();
    case engine::PlistType::Integer: return std::to_string(v.AsInteger());
    case engine::PlistType::Real: return BridgeText::Shortest(v.AsReal());
    case engine::PlistType::Boolean: return v.AsBoolean() ? "True" : "False";
    case engine::PlistType::Data: return v.AsData()->bytes;
    default: return std::string();
    }
}

// Scripts get a sequence of tables (nil while there is no list).
int LuaGetProductInfoList(lua_State* L) {
    const engine::PlistArray* list = ZNUtils::GetProductInfoList();
    if (!list) {
        lua_pushnil(L);
        return 1;
    }
    PushPlist(L, engine::PlistValue::Array(*list));
    return 1;
}

} // namespace

// Reads the list once and then answers from the cache; the pointer leads into the shared state, so
// callers must not free it. A failure is not cached, so the next call searches again.
const engine::PlistArray* ZNUtils::GetProductInfoList() {
    ZNUtilsState& s = ZNState();
    if (s.sProductInfoListCache) return &*s.sProductInfoListCache;
    std::vector<fs::path> candidates = ProductListCandidates();
    std::error_code ec;
    auto found = std::find_if(candidates.begin(), candidates.end(),
                              [&](const fs::path& p) { return fs::is_regular_file(p, ec); });
    if (found == candidates.end()) return nullptr;
    // The raw bytes, so that a binary list reads as well as an XML one.
    std::optional<std::string> bytes = engine::AtomicFile::Read(*found);
    // Preset for a failed read; Parse gets the same text to fill in its own reason.
    std::string error = "the file cannot be read";
    std::optional<engine::PlistValue> root;
    if (bytes) root = engine::PropertyList::Parse(*bytes, &error);
    if (root && root->AsArray()) {
        // The array is moved out of the local root, which is not used afterwards.
        s.sProductInfoListCache = std::move(*root->AsArray());
        return &*s.sProductInfoListCache;
    }
    if (root) error = "its root is not an array";
    engine::Log::Warning("ZNUtils: no store product list from " + found->string() + ": " + error);
    return nullptr;
}

std::string ZNUtils::GetProductPriceByIapId(const std::string& iapId) {
    if (const engine::PlistArray* list = GetProductInfoList()) {
        for (const engine::PlistValue& entry : *list) {
            const engine::PlistValue* id = entry.Find("productID");
            // Compared as text, so an integer id 1001 in the list matches "1001". Entries without
            // an id are passed over.
            if (!id || ScalarText(*id) != iapId) continue;
            const engine::PlistValue* price = entry.Find("productPrice");
            if (price) return ScalarText(*price);
            // The first matching entry decides: if it has no price, the answer is "Unknown" and
            // later entries are not tried.
            break;
        }
    }
    return "Unknown";
}

void ZNUtils::BindStore(engine::lua::ClassBuilder<ZNUtils>& c) {
    // Bound through the wrapper, which turns the list pointer into a script table.
    c.Static("GetProductInfoList", &LuaGetProductInfoList);
    c.Static("GetProductPriceByIapId", &ZNUtils::GetProductPriceByIapId);
}

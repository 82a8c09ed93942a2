#pragma once
// Layers by name and masks of layers. The names are one registry for the whole process (they are project settings,
// not scene state), shared by physics queries, cameras and the event system; an object's layer is SceneObject::layer.
// Header-only, so that libraries which do not link physics can still name layers.
#include <array>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lua/BindFwd.h"

namespace engine {

struct LayerMask {
    static void Bind(engine::lua::ClassBuilder<LayerMask>& c);
    static constexpr int LAYER_COUNT = 32;
    static constexpr int DEFAULT = 0;
    static constexpr int TRANSPARENT_FX = 1;
    static constexpr int IGNORE_RAYCAST = 2;
    static constexpr int WATER = 4;
    static constexpr int UI = 5;
    static constexpr int EVERYTHING = -1;
    static constexpr int NOTHING = 0;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < LAYER_COUNT && (static_cast<unsigned>(value) >> layer) & 1u;
    }
    static constexpr int Bit(int layer) {
        return layer >= 0 && layer < LAYER_COUNT ? static_cast<int>(1u << layer) : 0;
    }

    // -1 for a name no layer carries (the empty name included).
    static int NameToLayer(std::string_view name) {
        if (name.empty()) return -1;
        auto& r = Registry();
        std::lock_guard lock(r.mutex);
        for (int i = 0; i < LAYER_COUNT; ++i)
            if (r.names[i] == name) return i;
        return -1;
    }
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer) {
        if (layer < 0 || layer >= LAYER_COUNT) return {};
        auto& r = Registry();
        std::lock_guard lock(r.mutex);
        return r.names[layer];
    }
    // Names that no layer carries are skipped.
    static int GetMask(std::initializer_list<std::string_view> names) {
        return GetMask(std::vector<std::string_view>(names));
    }
    template <class Names>
    static int GetMask(const Names& names) {
        unsigned mask = 0;
        for (const auto& n : names) {
            int layer = NameToLayer(std::string_view(n));
            if (layer >= 0) mask |= 1u << layer;
        }
        return static_cast<int>(mask);
    }
    // Games name their own layers at start-up; an empty name frees the slot. Out-of-range layers are ignored.
    static void SetLayerName(int layer, std::string name) {
        if (layer < 0 || layer >= LAYER_COUNT) return;
        auto& r = Registry();
        std::lock_guard lock(r.mutex);
        r.names[layer] = std::move(name);
    }
    // Back to the built-in names only (tests use it to start clean).
    static void ResetLayerNames() {
        auto& r = Registry();
        std::lock_guard lock(r.mutex);
        r.names = BuiltIn();
    }

private:
    struct Names {
        std::mutex mutex;
        std::array<std::string, LAYER_COUNT> names = BuiltIn();
    };
    static std::array<std::string, LAYER_COUNT> BuiltIn() {
        std::array<std::string, LAYER_COUNT> n;
        n[DEFAULT] = "Default";
        n[TRANSPARENT_FX] = "TransparentFX";
        n[IGNORE_RAYCAST] = "Ignore Raycast";
        n[WATER] = "Water";
        n[UI] = "UI";
        return n;
    }
    static Names& Registry() {
        static Names names;
        return names;
    }
};

} // namespace engine

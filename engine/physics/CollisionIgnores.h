#pragma once
// What a physics world has been told not to collide: pairs of colliders by instance id, and pairs of layers
// (0 to 31), both symmetric.
#include <cstdint>
#include <set>
#include <utility>

namespace engine {

class CollisionIgnores {
public:
    void SetPair(int a, int b, bool ignore);
    bool PairIgnored(int a, int b) const;
    // Logs an error and changes nothing for a layer outside 0 to 31; returns whether it changed the matrix.
    bool SetLayers(int l1, int l2, bool ignore);
    // False for a layer outside 0 to 31.
    bool LayersIgnored(int l1, int l2) const;
    // Drops every pair the collider with this id is in.
    void Forget(int id);

private:
    std::set<std::pair<int, int>> m_pairs; // smaller id first
    std::uint32_t m_layers[32] = {};
};

} // namespace engine

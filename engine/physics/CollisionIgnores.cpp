/*
 * Stores ignored collider pairs as ordered keys in a set and ignored layers as a 32 by 32 bit
 * matrix, and answers lookups from both.
 */
#include "engine/physics/CollisionIgnores.h"

#include "engine/runtime/Log.h"

namespace engine {
namespace {

// Ordered so that (a, b) and (b, a) are one pair.
std::pair<int, int> PairKey(int a, int b) {
    return a < b ? std::pair(a, b) : std::pair(b, a);
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

} // namespace

void CollisionIgnores::SetPair(int a, int b, bool ignore) {
    if (ignore)
        m_pairs.insert(PairKey(a, b));
    else
        m_pairs.erase(PairKey(a, b));
}

bool CollisionIgnores::PairIgnored(int a, int b) const {
    return m_pairs.count(PairKey(a, b)) > 0;
}

bool CollisionIgnores::SetLayers(int l1, int l2, bool ignore) {
    if (!ValidLayer(l1) || !ValidLayer(l2)) {
        Log::Error("IgnoreLayerCollision: layer numbers must be between 0 and 31");
        return false;
    }
    // Both rows are written to keep the matrix symmetric: ignoring 3 with 5 sets bit 5 of row 3
    // and bit 3 of row 5.
    auto set = [&](int a, int b) {
        if (ignore)
            m_layers[a] |= 1u << b;
        else
            m_layers[a] &= ~(1u << b);
    };
    set(l1, l2);
    set(l2, l1);
    return true;
}

bool CollisionIgnores::LayersIgnored(int l1, int l2) const {
    if (!ValidLayer(l1) || !ValidLayer(l2)) return false;
    return (m_layers[l1] >> l2) & 1u;
}

void CollisionIgnores::Forget(int id) {
    // The id may be either half of a key, so the whole set is scanned.
    std::erase_if(m_pairs, [id](const auto& p) { return p.first == id || p.second == id; });
}

} // namespace engine

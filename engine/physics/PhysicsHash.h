/*
 * Folds values one by one into a 64-bit number through chained Add overloads, which all end in the
 * 64-bit integer one; the order of the calls affects the result.
 */
#pragma once
// A running hash of the values a collider or joint is built from, so that the world rebuilds only what changed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsHash {
public:
    PhysicsHash& Add(std::uint64_t v) {
        m_value ^= v + 0x9e3779b97f4a7c15ull + (m_value << 6) + (m_value >> 2);
        return *this;
    }
    PhysicsHash& Add(float f) {
        std::uint32_t bits = 0;
        if (f == 0.0f) f = 0.0f; // -0 and 0 build the same shape
        std::memcpy(&bits, &f, sizeof bits);
        return Add(static_cast<std::uint64_t>(bits));
    }
    // Going through uint32_t stops sign extension: -1 adds 0xffffffff.
    PhysicsHash& Add(int v) { return Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    PhysicsHash& Add(bool v) { return Add(static_cast<std::uint64_t>(v ? 1 : 2)); }
    // Hashes the address alone, so a change inside the object pointed to goes unnoticed.
    PhysicsHash& Add(const void* p) { return Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    PhysicsHash& Add(Vector2 v) { return Add(v.x).Add(v.y); }
    PhysicsHash& Add(const Vector3& v) { return Add(v.x).Add(v.y).Add(v.z); }
    PhysicsHash& Add(const Quaternion& q) { return Add(q.x).Add(q.y).Add(q.z).Add(q.w); }
    template <class T>
    PhysicsHash& Add(const std::vector<T>& list) {
        // With the size first, adding {1} then {2, 3} feeds in a different sequence from {1, 2}
        // then {3}.
        Add(static_cast<std::uint64_t>(list.size()));
        for (const auto& x : list) Add(x);
        return *this;
    }
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325ull;
};

} // namespace engine

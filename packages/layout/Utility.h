/*
 * Exchanges two values by moves, so T may be move-only.
 */
#pragma once
#include <utility>

class Utility {
public:
    template <class T>
    static void Swap(T& a, T& b) {
        T tmp = std::move(a);
        a = std::move(b);
        b = std::move(tmp);
    }
};

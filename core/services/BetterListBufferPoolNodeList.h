#pragma once
// The growable array that holds BetterList's pool nodes, sorted by the caller: appends and inserts, doubling
// its storage (4 to start) when it is full.
#include <utility>
#include <vector>

template <class T>
class BufferPoolNodeList {
public:
    std::vector<T> buffer; // its length is the capacity; empty until the first element
    int size = 0;

    void Add(T item) {
        if (buffer.empty() || size == static_cast<int>(buffer.size())) EnsureCapacity();
        buffer[static_cast<std::size_t>(size++)] = std::move(item);
    }

    // An index from 0 to below size shifts the tail right; any other index appends.
    void Insert(int index, T item) {
        if (buffer.empty() || size == static_cast<int>(buffer.size())) EnsureCapacity();
        if (index >= 0 && index < size) {
            for (int i = size; i > index; --i)
                buffer[static_cast<std::size_t>(i)] = std::move(buffer[static_cast<std::size_t>(i - 1)]);
            buffer[static_cast<std::size_t>(index)] = std::move(item);
            ++size;
        } else {
            Add(std::move(item));
        }
    }

    int Count() const { return size; }

    void EnsureCapacity() {
        std::vector<T> grown(buffer.empty() ? 4 : buffer.size() * 2);
        for (int i = 0; i < size; ++i)
            grown[static_cast<std::size_t>(i)] = std::move(buffer[static_cast<std::size_t>(i)]);
        buffer = std::move(grown);
    }
};

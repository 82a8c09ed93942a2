#pragma once
// A growable list over a plain array whose arrays come from, and go back to, a pool shared by every list of
// the same element type, so that lists grow, shrink and go away without allocating:
//  - arrays are pooled by exact length, in nodes sorted by length; growth takes the shortest free array that
//    is long enough, an exact resize (Trim) an array of exactly the size;
//  - the linked-list cells that hold pooled arrays are kept and reused;
//  - every pool lookup first examines one node (at most one per frame, in turn): a node whose length is not
//    a power of two and that has not been used for collectCondition frames drops its arrays.
// Pooled arrays are not cleared, and Clear only resets size: slots beyond size may hold stale values.
// Main thread only; nothing here takes a lock.
//
// ToArray answers a copy of the elements, so that no later reuse of the list's array by the pool can change
// what the caller holds.
#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/services/BetterListBufferPoolNodeList.h"
#include "engine/runtime/Time.h"

namespace engine::lua {
template <class T>
class ClassBuilder;
}

template <class T>
class BetterList {
public:
    // Above 0 means left belongs after right.
    using CompareFunc = std::function<int(const T& left, const T& right)>;
    // One pooled array; its length never changes. An empty vector stands for no array.
    using Array = std::vector<T>;

    struct BufferPoolNode {
        int bufferLength = 0;          // the exact length of the arrays held
        int lastUsedFrame = 0;         // frame of the last lookup or clean-up
        std::list<Array> bufferPool;   // free arrays: taken from the front, added at the back
    };

    class PoolNodeCompare {
    public:
        int Compare(const BufferPoolNode& x, const BufferPoolNode& y) const { return x.bufferLength - y.bufferLength; }
    };

    // Yields buffer[0] to buffer[size - 1], reading size at each step.
    class Enumerator {
    public:
        explicit Enumerator(const BetterList* list) : m_list(list) {}
        bool MoveNext() {
            if (m_list->buffer.empty() || m_index + 1 >= m_list->size) return false;
            ++m_index;
            return true;
        }
        const T& Current() const { return m_list->buffer.at(static_cast<std::size_t>(m_index)); }
        [[noreturn]] void Reset() { throw std::logic_error("Resetting a BetterList enumerator is not supported"); }

    private:
        const BetterList* m_list;
        int m_index = -1;
    };

    template <class L, class R>
    class Iterator {
    public:
        Iterator(L* list, int index) : m_list(list), m_index(index) {}
        R operator*() const { return m_list->buffer[static_cast<std::size_t>(m_index)]; }
        Iterator& operator++() {
            ++m_index;
            return *this;
        }
        bool operator!=(const Iterator&) const { return !m_list->buffer.empty() && m_index < m_list->size; }

    private:
        L* m_list;
        int m_index;
    };

    Array buffer; // storage; its length is the capacity
    int size = 0; // elements in use, from index 0

    // Shared by every list of T.
    static inline int collectIndex = 0;
    static inline int lastCleanFrame = 0;
    static inline int collectCondition = 12000;
    static inline BufferPoolNode cachedSerchNode;
    static inline PoolNodeCompare poolCompare;
    static inline std::list<Array> _invalidNode; // spare cells, empty of arrays
    static inline BufferPoolNodeList<std::unique_ptr<BufferPoolNode>> _bufferMap; // sorted by length

    BetterList() = default;
    BetterList(const BetterList&) = default;
    BetterList(BetterList&& other) noexcept : buffer(std::move(other.buffer)), size(other.size) {
        other.buffer.clear();
        other.size = 0;
    }
    BetterList& operator=(const BetterList&) = default;
    BetterList& operator=(BetterList&& other) noexcept {
        if (this != &other) {
            buffer = std::move(other.buffer);
            size = other.size;
            other.buffer.clear();
            other.size = 0;
        }
        return *this;
    }

    // Reads or writes buffer[i]; an index outside the array raises std::out_of_range.
    T& operator[](int i) { return buffer.at(CheckedIndex(i)); }
    const T& operator[](int i) const { return buffer.at(CheckedIndex(i)); }

    Enumerator GetEnumerator() const { return Enumerator(this); }
    Iterator<BetterList, T&> begin() { return {this, 0}; }
    Iterator<BetterList, T&> end() { return {this, 0}; }
    Iterator<const BetterList, const T&> begin() const { return {this, 0}; }
    Iterator<const BetterList, const T&> end() const { return {this, 0}; }

    void Reserve(int capacity) {
        if (buffer.empty() || Length() < capacity) ResizeBuffer(true, capacity);
    }

    void Clear() { size = 0; }

    void Release() {
        size = 0;
        RecycleBuffer(std::move(buffer));
        buffer.clear();
    }

    void Add(T item) {
        if (buffer.empty() || size == Length()) ResizeBuffer(true, 1);
        buffer[static_cast<std::size_t>(size++)] = std::move(item);
    }

    void AddRange(const std::vector<T>& collection, int rangeCount) { InsertRange(size, collection, rangeCount); }

    // An index from 0 to below size shifts the tail right; any other index appends.
    void Insert(int index, T item) {
        if (buffer.empty() || size == Length()) ResizeBuffer(true, 1);
        if (index >= 0 && index < size) {
            for (int i = size; i > index; --i) At(i) = std::move(At(i - 1));
            At(index) = std::move(item);
            ++size;
        } else {
            Add(std::move(item));
        }
    }

    void InsertRange(int index, const std::vector<T>& collection, int rangeCount) {
        InsertRange(index, 0, collection, rangeCount);
    }

    // index from 0 to size and collectionStartIndex from 0 to the collection's length, else std::out_of_range
    // before anything changes.
    void InsertRange(int index, int collectionStartIndex, const std::vector<T>& collection, int rangeCount) {
        if (index < 0 || index > size)
            throw std::out_of_range("index " + std::to_string(index) + " is outside 0.." + std::to_string(size));
        const int available = static_cast<int>(collection.size());
        if (collectionStartIndex < 0 || collectionStartIndex > available)
            throw std::out_of_range("collectionStartIndex " + std::to_string(collectionStartIndex) +
                                    " is outside 0.." + std::to_string(available));
        int count = std::min(rangeCount, available - collectionStartIndex);
        if (count <= 0) return;
        // The collection may be this list's own array, which a resize moves away.
        std::vector<T> own;
        const std::vector<T>* source = &collection;
        if (source == &buffer) {
            own.assign(collection.begin() + collectionStartIndex, collection.begin() + collectionStartIndex + count);
            source = &own;
            collectionStartIndex = 0;
        }
        if (buffer.empty() || size + count > Length()) ResizeBuffer(true, size + count);
        if (index < size)
            for (int i = size - 1; i >= index; --i) At(i + count) = std::move(At(i));
        for (int i = 0; i < count; ++i)
            At(index + i) = (*source)[static_cast<std::size_t>(collectionStartIndex + i)];
        size += count;
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    int IndexOf(const T& item) const {
        if (buffer.empty()) return -1;
        for (int i = 0; i < size; ++i)
            if (At(i) == item) return i;
        return -1;
    }

    bool Remove(const T& item) {
        int i = IndexOf(item);
        if (i < 0) return false;
        RemoveAt(i);
        return true;
    }

    void RemoveAt(int index) {
        if (buffer.empty() || index < 0 || index >= size) return;
        --size;
        for (int i = index; i < size; ++i) At(i) = std::move(At(i + 1));
        At(size) = T{};
    }

    T Pop() {
        if (buffer.empty() || size == 0) return T{};
        --size;
        T item = std::move(At(size));
        At(size) = T{};
        return item;
    }

    // Trims, then answers a copy of the elements; none for an empty list (whose array goes back to the pool).
    std::optional<std::vector<T>> ToArray() {
        Trim();
        if (buffer.empty()) return std::nullopt;
        return std::vector<T>(buffer.begin(), buffer.begin() + size);
    }

    // A stable bubble sort whose start moves up behind the last unchanged pair.
    void Sort(const CompareFunc& comparer) {
        int start = 0;
        const int last = size - 1;
        while (start < last) {
            bool changed = false;
            for (int i = start; i < last; ++i) {
                if (comparer(At(i), At(i + 1)) > 0) {
                    std::swap(At(i), At(i + 1));
                    changed = true;
                } else if (!changed) {
                    start = i == 0 ? 0 : i - 1;
                }
            }
            if (!changed) break;
        }
    }

    void Trim() {
        if (size <= 0) {
            RecycleBuffer(std::move(buffer));
            buffer.clear();
        } else if (size < Length()) {
            ResizeBuffer(false, size);
        }
    }

    int Length() const { return static_cast<int>(buffer.size()); }

    static void Bind(engine::lua::ClassBuilder<BetterList>& c);

    // The pool node holding arrays of exactly this length, or null.
    static const BufferPoolNode* FindPoolNode(int bufferLength) {
        for (int i = 0; i < _bufferMap.Count(); ++i)
            if (_bufferMap.buffer[static_cast<std::size_t>(i)]->bufferLength == bufferLength)
                return _bufferMap.buffer[static_cast<std::size_t>(i)].get();
        return nullptr;
    }

    static bool IsPowerOfTwo(int n) { return (n & (n - 1)) == 0; }

private:
    static int CurrentFrame() { return engine::Time::frameCount(); }

    std::size_t CheckedIndex(int i) const {
        if (i < 0 || i >= Length())
            throw std::out_of_range("index " + std::to_string(i) + " is outside the array of " +
                                    std::to_string(Length()));
        return static_cast<std::size_t>(i);
    }
    T& At(int i) { return buffer[static_cast<std::size_t>(i)]; }
    const T& At(int i) const { return buffer[static_cast<std::size_t>(i)]; }

    void ResizeBuffer(bool bExpand, int min) {
        const int length = Length();
        int minLength = 0;
        int desired = 0;
        if (bExpand) {
            minLength = buffer.empty() ? std::max(32, min) : std::max(std::max(length + 1, 32), min);
            desired = buffer.empty() ? 32 : std::max(2 * length, 32);
            if (desired < min) desired = (std::max(32, min) / 32) * 64;
        } else {
            minLength = desired = min;
        }
        BufferPoolNode& node = GetCachedBufferPoolNode(minLength, desired, !bExpand);
        Array grown;
        if (!node.bufferPool.empty()) {
            auto cell = node.bufferPool.begin();
            grown = std::move(*cell);
            cell->clear();
            _invalidNode.splice(_invalidNode.end(), node.bufferPool, cell);
        } else {
            grown = Array(static_cast<std::size_t>(desired));
        }
        for (int i = 0; i < size; ++i) grown[static_cast<std::size_t>(i)] = std::move(At(i));
        RecycleBuffer(std::move(buffer));
        buffer = std::move(grown);
    }

    static void RecycleBuffer(Array dirtyBuffer) {
        if (dirtyBuffer.empty()) return;
        const int length = static_cast<int>(dirtyBuffer.size());
        BufferPoolNode& node = GetCachedBufferPoolNode(length, length, true);
        AppendBufferNode(node.bufferPool, std::move(dirtyBuffer));
    }

    static void AppendBufferNode(std::list<Array>& bufferPool, Array recyclingBuffer) {
        if (!_invalidNode.empty()) {
            auto cell = std::prev(_invalidNode.end());
            *cell = std::move(recyclingBuffer);
            bufferPool.splice(bufferPool.end(), _invalidNode, cell);
        } else {
            bufferPool.push_back(std::move(recyclingBuffer));
        }
    }

    // The index of a node of this length, or the bitwise complement of where it would go.
    static int BinarySearch(int bufferLength) {
        cachedSerchNode.bufferLength = bufferLength;
        int lo = 0;
        int hi = _bufferMap.Count() - 1;
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            int order = poolCompare.Compare(*_bufferMap.buffer[static_cast<std::size_t>(mid)], cachedSerchNode);
            if (order == 0) return mid;
            if (order < 0)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return ~lo;
    }

    static BufferPoolNode& GetCachedBufferPoolNode(int minLength, int desiredLength, bool bStrictLength) {
        CleanOldBuffer();
        const int frame = CurrentFrame();
        const int n = _bufferMap.Count();
        auto nodeAt = [](int i) -> BufferPoolNode& { return *_bufferMap.buffer[static_cast<std::size_t>(i)]; };
        if (n > 0) {
            int i = BinarySearch(minLength);
            bool exact = i >= 0;
            if (!exact) i = ~i;
            if (!bStrictLength) {
                while (i < n && nodeAt(i).bufferPool.empty()) ++i;
                if (i < n) {
                    nodeAt(i).lastUsedFrame = frame;
                    return nodeAt(i);
                }
            } else if (exact) {
                nodeAt(i).lastUsedFrame = frame;
                return nodeAt(i);
            }
            int j = BinarySearch(desiredLength);
            if (j >= 0) {
                nodeAt(j).lastUsedFrame = frame;
                return nodeAt(j);
            }
        }
        // An insertion point at the end appends, which puts the node at the same index.
        int at = ~BinarySearch(desiredLength);
        _bufferMap.Insert(at, CreateNewNode(desiredLength));
        BufferPoolNode& created = nodeAt(at);
        created.lastUsedFrame = frame;
        return created;
    }

    static std::unique_ptr<BufferPoolNode> CreateNewNode(int bufferLen) {
        auto node = std::make_unique<BufferPoolNode>();
        node->bufferLength = bufferLen;
        node->lastUsedFrame = CurrentFrame();
        return node;
    }

    static void CleanOldBuffer() {
        const int frame = CurrentFrame();
        if (_bufferMap.Count() == 0 || lastCleanFrame == frame) return;
        lastCleanFrame = frame;
        if (collectIndex >= _bufferMap.Count()) collectIndex = 0;
        BufferPoolNode& node = *_bufferMap.buffer[static_cast<std::size_t>(collectIndex++)];
        if (IsPowerOfTwo(node.bufferLength)) return;
        if (frame - node.lastUsedFrame >= collectCondition) {
            node.lastUsedFrame = frame;
            node.bufferPool.clear();
        }
    }
};

// The script face of the lists scripts receive (lists of file names).
template <>
void BetterList<std::string>::Bind(engine::lua::ClassBuilder<BetterList<std::string>>& c);

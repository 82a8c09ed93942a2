#pragma once
// A map that keeps its entries in the order they were added, as scripts see a dictionary: iteration, Count and
// saved texts follow that order. Replacing a value or changing an entry's key keeps the entry's place.
//
// A key may be added a second time with Append (two records that happen to have the same text); lookups by key
// then answer the first such entry, and Erase at an entry's position removes that entry alone. Add refuses a
// key that is present, as a dictionary does.
//
// A small map is searched in order; a larger one builds an index from key to first position on its first
// lookup, rebuilt on the next lookup after an entry left or changed its key; adding at the end keeps it current.
// A map only filled and walked (a table loaded and saved) never builds one.
#include <cstddef>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::lua {

template <class K, class V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    struct Entry {
        K key;
        V value;
    };
    static constexpr std::size_t NPOS = static_cast<std::size_t>(-1);

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) Set(e.key, e.value);
    }

    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<Entry>& Entries() const { return m_entries; }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    const Entry& At(std::size_t position) const { return m_entries[position]; }
    V& ValueAt(std::size_t position) { return m_entries[position].value; }

    // The position of the first entry under key, or NPOS.
    std::size_t Find(const K& key) const {
        if (m_entries.size() <= LINEAR_SEARCH_MAX) {
            for (std::size_t i = 0; i < m_entries.size(); ++i)
                if (m_entries[i].key == key) return i;
            return NPOS;
        }
        Reindex();
        auto it = m_index.find(key);
        return it == m_index.end() ? NPOS : it->second;
    }
    bool Contains(const K& key) const { return Find(key) != NPOS; }
    V* Get(const K& key) {
        std::size_t p = Find(key);
        return p == NPOS ? nullptr : &m_entries[p].value;
    }
    const V* Get(const K& key) const {
        std::size_t p = Find(key);
        return p == NPOS ? nullptr : &m_entries[p].value;
    }

    // At the end; false (nothing changes) when the key is present.
    bool Add(K key, V value) {
        if (Contains(key)) return false;
        Append(std::move(key), std::move(value));
        return true;
    }
    // At the end, also when the key is present (lookups keep answering the earlier entry).
    void Append(K key, V value) {
        if (m_indexed && !m_dirty) m_index.try_emplace(key, m_entries.size());
        m_entries.push_back({std::move(key), std::move(value)});
    }
    // Replaces the first entry's value under key in its place, or adds the entry at the end.
    void Set(const K& key, V value) {
        if (V* existing = Get(key)) *existing = std::move(value);
        else Append(key, std::move(value));
    }
    // Removes the first entry under key.
    bool Remove(const K& key) {
        std::size_t p = Find(key);
        if (p == NPOS) return false;
        EraseAt(p);
        return true;
    }
    void EraseAt(std::size_t position) {
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
        m_dirty = true;
    }
    // Gives the entry at position a new key without moving it.
    void RekeyAt(std::size_t position, K key) {
        m_entries[position].key = std::move(key);
        m_dirty = true;
    }
    // The position of the first entry whose value satisfies pred, or NPOS.
    template <class P>
    std::size_t FindIf(P pred) const {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (pred(m_entries[i].value)) return i;
        return NPOS;
    }
    void Clear() {
        m_entries.clear();
        m_index.clear();
        m_indexed = false;
        m_dirty = false;
    }
    void Reserve(std::size_t n) { m_entries.reserve(n); }

    bool operator==(const OrderedMap& other) const {
        if (m_entries.size() != other.m_entries.size()) return false;
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (!(m_entries[i].key == other.m_entries[i].key) || !(m_entries[i].value == other.m_entries[i].value))
                return false;
        return true;
    }

private:
    static constexpr std::size_t LINEAR_SEARCH_MAX = 8;

    void Reindex() const {
        if (m_indexed && !m_dirty) return;
        m_index.clear();
        for (std::size_t i = 0; i < m_entries.size(); ++i) m_index.try_emplace(m_entries[i].key, i);
        m_indexed = true;
        m_dirty = false;
    }

    std::vector<Entry> m_entries;
    mutable std::unordered_map<K, std::size_t> m_index;
    mutable bool m_indexed = false; // m_index describes the entries (unless m_dirty)
    mutable bool m_dirty = false;
};

template <class T>
inline constexpr bool IS_ORDERED_MAP = false;
template <class K, class V>
inline constexpr bool IS_ORDERED_MAP<OrderedMap<K, V>> = true;

} // namespace engine::lua

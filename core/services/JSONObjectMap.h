#pragma once
// The dictionary behind JSONObject: keys in the order they were added, Put refusing a key already present.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V>
class Map {
public:
    // Adds the entry; a key already present raises std::invalid_argument and changes nothing.
    void Put(const K& key, V value) {
        if (Position(key) != NONE) {
            std::string message = "An item with the same key has already been added.";
            if constexpr (std::is_convertible_v<const K&, std::string>) message += " Key: " + std::string(key);
            throw std::invalid_argument(message);
        }
        m_entries.emplace_back(key, std::move(value));
        if (!m_index.empty())
            m_index.emplace(key, m_entries.size() - 1);
        else if (m_entries.size() > INDEX_FROM)
            Reindex();
    }
    // The value of the key, or V{} when the key is absent.
    V Get(const K& key) const {
        const V* found = Find(key);
        return found ? *found : V{};
    }
    const V* Find(const K& key) const {
        std::size_t at = Position(key);
        return at == NONE ? nullptr : &m_entries[at].second;
    }
    bool ContainsKey(const K& key) const { return Position(key) != NONE; }
    bool Remove(const K& key) {
        std::size_t at = Position(key);
        if (at == NONE) return false;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
        if (m_entries.size() > INDEX_FROM)
            Reindex();
        else
            m_index.clear();
        return true;
    }
    int GetSize() const { return static_cast<int>(m_entries.size()); }
    // A new list holding a copy of the keys, in order.
    std::vector<K> GetKeys() const {
        std::vector<K> keys;
        keys.reserve(m_entries.size());
        for (const auto& entry : m_entries) keys.push_back(entry.first);
        return keys;
    }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    // Most objects hold a handful of keys: those are searched in place, and only larger ones get a hash index.
    static constexpr std::size_t INDEX_FROM = 16;
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    std::size_t Position(const K& key) const {
        if (!m_index.empty()) {
            auto it = m_index.find(key);
            return it == m_index.end() ? NONE : it->second;
        }
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key) return i;
        return NONE;
    }
    void Reindex() {
        m_index.clear();
        for (std::size_t i = 0; i < m_entries.size(); ++i) m_index.emplace(m_entries[i].first, i);
    }

    std::vector<std::pair<K, V>> m_entries;
    std::unordered_map<K, std::size_t> m_index; // empty while there are at most INDEX_FROM entries
};

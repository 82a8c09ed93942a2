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
        if (m_index.count(key)) {
            std::string message = "An item with the same key has already been added.";
            if constexpr (std::is_convertible_v<const K&, std::string>) message += " Key: " + std::string(key);
            throw std::invalid_argument(message);
        }
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(key, std::move(value));
    }
    // The value of the key, or V{} when the key is absent.
    V Get(const K& key) const {
        const V* found = Find(key);
        return found ? *found : V{};
    }
    const V* Find(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    bool ContainsKey(const K& key) const { return m_index.count(key) != 0; }
    bool Remove(const K& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return false;
        std::size_t at = it->second;
        m_index.erase(it);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < m_entries.size(); ++i) m_index[m_entries[i].first] = i;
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
    std::vector<std::pair<K, V>> m_entries;
    std::unordered_map<K, std::size_t> m_index;
};

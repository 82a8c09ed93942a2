#pragma once
// A text-keyed dictionary that keeps its entries in the order they were added (for a record read from a
// file: the file's order), read and written by the field serialiser as a JSON object.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/serial/FieldSerializer.h"

template <class T>
class OrderedDictionary {
public:
    using Entry = std::pair<std::string, T>;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }

    const T* Find(const std::string& key) const {
        for (const auto& e : m_entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    T* Find(const std::string& key) {
        for (auto& e : m_entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool ContainsKey(const std::string& key) const { return Find(key) != nullptr; }

    // Adds at the end unless the key is present; answers whether it was added.
    bool Add(const std::string& key, T value) {
        if (ContainsKey(key)) return false;
        m_entries.emplace_back(key, std::move(value));
        return true;
    }
    T& operator[](const std::string& key) {
        if (T* found = Find(key)) return *found;
        m_entries.emplace_back(key, T{});
        return m_entries.back().second;
    }
    void Clear() { m_entries.clear(); }
    void SortByKey() {
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.first < b.first; });
    }

private:
    std::vector<Entry> m_entries;
};

namespace engine::serial {

template <class T>
struct Codec<OrderedDictionary<T>> {
    static Json Write(const OrderedDictionary<T>& v, Context* c) {
        Json o = Json::object();
        for (const auto& [k, e] : v) o[k] = WriteValue(e, c);
        return o;
    }
    static void Read(const Json& j, OrderedDictionary<T>& v, Context* c) {
        if (!j.is_object()) return;
        OrderedDictionary<T> out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            T item{};
            ReadValue(it.value(), item, c);
            out[it.key()] = std::move(item);
        }
        v = std::move(out);
    }
};

} // namespace engine::serial

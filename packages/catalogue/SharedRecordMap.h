#pragma once
// A map from names to records that are shared objects: a record keeps its address while the map grows, so
// scripts and routines may hold it. Stored as RecordMap is: an array of {"Key": name, "Value": record}
// objects in map order; a plain JSON object keyed by name also reads. Every entry holds a record (a null
// value reads as a fresh one).
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/serial/FieldSerializer.h"

template <class T>
class SharedRecordMap {
public:
    using Entry = std::pair<std::string, std::shared_ptr<T>>;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    T* Find(const std::string& key) const {
        std::shared_ptr<T> found = Get(key);
        return found.get();
    }
    std::shared_ptr<T> Get(const std::string& key) const {
        for (const auto& e : m_entries)
            if (e.first == key) return e.second;
        return nullptr;
    }
    bool ContainsKey(const std::string& key) const { return Get(key) != nullptr; }
    // The record under key, a new one when there is none.
    T& operator[](const std::string& key) {
        if (T* found = Find(key)) return *found;
        m_entries.emplace_back(key, std::make_shared<T>());
        return *m_entries.back().second;
    }
    // Stores record under key, replacing the one there (a null record stores a fresh one).
    void Set(const std::string& key, std::shared_ptr<T> record) {
        if (!record) record = std::make_shared<T>();
        for (auto& e : m_entries) {
            if (e.first == key) {
                e.second = std::move(record);
                return;
            }
        }
        m_entries.emplace_back(key, std::move(record));
    }
    bool Remove(const std::string& key) {
        return std::erase_if(m_entries, [&](const Entry& e) { return e.first == key; }) > 0;
    }
    void Clear() { m_entries.clear(); }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& e : m_entries) keys.push_back(e.first);
        return keys;
    }

private:
    std::vector<Entry> m_entries;
};

namespace engine::serial {

template <class T>
struct Codec<SharedRecordMap<T>> {
    static Json Write(const SharedRecordMap<T>& v, Context* c) {
        Json a = Json::array();
        for (const auto& [k, e] : v) {
            Json pair = Json::object();
            pair["Key"] = k;
            pair["Value"] = WriteValue(*e, c);
            a.push_back(std::move(pair));
        }
        return a;
    }
    static void Read(const Json& j, SharedRecordMap<T>& v, Context* c) {
        SharedRecordMap<T> out;
        auto readOne = [&](const std::string& key, const Json* value) {
            auto item = std::make_shared<T>();
            if (value) ReadValue(*value, *item, c);
            out.Set(key, std::move(item));
        };
        if (j.is_array()) {
            for (const auto& pair : j) {
                if (!pair.is_object() || !pair.contains("Key") || !pair["Key"].is_string()) continue;
                readOne(pair["Key"].template get<std::string>(), pair.contains("Value") ? &pair["Value"] : nullptr);
            }
        } else if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) readOne(it.key(), &it.value());
        } else {
            return;
        }
        v = std::move(out);
    }
};

} // namespace engine::serial

#pragma once
// A map from names to records that is stored as an array of {"Key": name, "Value": record} objects in map
// order; a plain JSON object keyed by name also reads.
#include "packages/records/OrderedDictionary.h"

template <class T>
class RecordMap : public OrderedDictionary<T> {};

namespace engine::serial {

template <class T>
struct Codec<RecordMap<T>> {
    static Json Write(const RecordMap<T>& v, Context* c) {
        Json a = Json::array();
        for (const auto& [k, e] : v) {
            Json pair = Json::object();
            pair["Key"] = k;
            pair["Value"] = WriteValue(e, c);
            a.push_back(std::move(pair));
        }
        return a;
    }
    static void Read(const Json& j, RecordMap<T>& v, Context* c) {
        RecordMap<T> out;
        if (j.is_array()) {
            for (const auto& pair : j) {
                if (!pair.is_object() || !pair.contains("Key") || !pair["Key"].is_string()) continue;
                T item{};
                if (pair.contains("Value")) ReadValue(pair["Value"], item, c);
                out[pair["Key"].template get<std::string>()] = std::move(item);
            }
        } else if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                T item{};
                ReadValue(it.value(), item, c);
                out[it.key()] = std::move(item);
            }
        } else {
            return;
        }
        v = std::move(out);
    }
};

} // namespace engine::serial

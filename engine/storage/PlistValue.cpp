/*
 * Implements ordered dictionary storage and the typed reads of a value. The dictionary keeps keys
 * and values in two parallel vectors, with a map from key to position beside them, and each change
 * must leave all three in agreement.
 */
#include "engine/storage/PlistValue.h"

namespace engine {

// Defined here because PlistValue is incomplete where the header declares the dictionary. The
// index is unchecked and must be below Size().
const PlistValue& PlistDictionary::ValueAt(std::size_t index) const { return m_values[index]; }
PlistValue& PlistDictionary::ValueAt(std::size_t index) { return m_values[index]; }

const PlistValue* PlistDictionary::Find(std::string_view key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_values[it->second];
}

PlistValue* PlistDictionary::Find(std::string_view key) {
    return const_cast<PlistValue*>(static_cast<const PlistDictionary*>(this)->Find(key));
}

void PlistDictionary::Set(std::string key, PlistValue value) {
    if (PlistValue* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    // The size before the push is the new entry's position; the key is copied here before it is
    // moved below.
    m_index.emplace(key, m_keys.size());
    m_keys.push_back(std::move(key));
    m_values.push_back(std::move(value));
}

bool PlistDictionary::Remove(std::string_view key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    std::size_t position = it->second;
    m_index.erase(it);
    m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(position));
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(position));
    // Later entries moved down one place: with a, b, c at 0, 1, 2, removing b takes c from 2 to 1.
    for (auto& [name, index] : m_index)
        if (index > position) --index;
    return true;
}

// Order counts: the same entries in another order compare unequal. The map is derived from the
// keys, so it is not compared.
bool PlistDictionary::operator==(const PlistDictionary& other) const {
    return m_keys == other.m_keys && m_values == other.m_values;
}

bool PlistValue::AsBoolean(bool fallback) const {
    const bool* value = std::get_if<bool>(&m_value);
    return value ? *value : fallback;
}

std::int64_t PlistValue::AsInteger(std::int64_t fallback) const {
    const std::int64_t* value = std::get_if<std::int64_t>(&m_value);
    return value ? *value : fallback;
}

double PlistValue::AsReal(double fallback) const {
    if (const double* value = std::get_if<double>(&m_value)) return *value;
    // Integer 3 reads as 3.0; AsInteger does no such conversion for a real.
    if (const std::int64_t* value = std::get_if<std::int64_t>(&m_value)) return static_cast<double>(*value);
    return fallback;
}

std::string PlistValue::AsString(std::string_view fallback) const {
    const std::string* value = std::get_if<std::string>(&m_value);
    return value ? *value : std::string(fallback);
}

const PlistValue* PlistValue::Find(std::string_view key) const {
    const PlistDictionary* dictionary = AsDictionary();
    return dictionary ? dictionary->Find(key) : nullptr;
}

} // namespace engine

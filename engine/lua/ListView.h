#pragma once
// The script face of std::vector<T>: a proxy with Count and Length, 0-based reads and writes (t[0]),
// Add, Insert, RemoveAt, Clear and, for comparable elements, Contains, IndexOf and Remove. It holds its own
// copy (a vector passed by value), shares the vector with C++ (std::shared_ptr<std::vector<T>>), or views a
// vector field of a bound object, which it keeps alive and which raises an error once that object is destroyed.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/lua/Stack.h"
#include "engine/scene/Object.h"

namespace engine::lua {

template <class T>
class ListView {
public:
    explicit ListView(std::shared_ptr<std::vector<T>> items) : m_items(std::move(items)) {}
    ListView(std::vector<T>* field, std::shared_ptr<engine::ObjectLife> ownerLife)
        : m_field(field), m_ownerLife(std::move(ownerLife)) {}

    std::vector<T>& Items() const {
        if (!m_field) return *m_items;
        if (m_ownerLife && !m_ownerLife->alive)
            throw engine::NullReferenceError("the list belongs to an object that has been destroyed");
        return *m_field;
    }
    // The vector shared with C++; null for a view on a field.
    const std::shared_ptr<std::vector<T>>& Shared() const { return m_items; }

    template <class Builder>
    static void Bind(Builder& c) {
        using Index = lua_Integer;
        c.Property("Count", [](const ListView& l) { return static_cast<Index>(l.Items().size()); });
        c.Property("Length", [](const ListView& l) { return static_cast<Index>(l.Items().size()); });
        c.Method("Add", [](ListView& l, T value) { l.Items().push_back(std::move(value)); });
        c.Method("Insert", [](ListView& l, Index i, T value) {
            auto& items = l.Items();
            if (i < 0 || static_cast<std::size_t>(i) > items.size()) throw std::out_of_range(RangeMessage(i, items));
            items.insert(items.begin() + i, std::move(value));
        });
        c.Method("RemoveAt", [](ListView& l, Index i) {
            auto& items = l.Items();
            CheckIndex(i, items);
            items.erase(items.begin() + i);
        });
        c.Method("Clear", [](ListView& l) { l.Items().clear(); });
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
            c.Method("IndexOf", [](const ListView& l, const T& value) { return IndexOf(l.Items(), value); });
            c.Method("Contains", [](const ListView& l, const T& value) { return IndexOf(l.Items(), value) >= 0; });
            c.Method("Remove", [](ListView& l, const T& value) {
                auto& items = l.Items();
                Index i = IndexOf(items, value);
                if (i < 0) return false;
                items.erase(items.begin() + i);
                return true;
            });
        }
        c.Indexer(
            [](const ListView& l, Index i) -> T {
                const auto& items = l.Items();
                CheckIndex(i, items);
                return items[static_cast<std::size_t>(i)];
            },
            [](ListView& l, Index i, T value) {
                auto& items = l.Items();
                CheckIndex(i, items);
                items[static_cast<std::size_t>(i)] = std::move(value);
            });
        c.Meta("__len", [](const ListView& l) { return static_cast<Index>(l.Items().size()); });
    }

private:
    static std::string RangeMessage(lua_Integer i, const std::vector<T>& items) {
        return "index " + std::to_string(i) + " is out of range (Count " + std::to_string(items.size()) + ")";
    }
    static void CheckIndex(lua_Integer i, const std::vector<T>& items) {
        if (i < 0 || static_cast<std::size_t>(i) >= items.size()) throw std::out_of_range(RangeMessage(i, items));
    }
    static lua_Integer IndexOf(const std::vector<T>& items, const T& value) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == value) return static_cast<lua_Integer>(i);
        return -1;
    }

    std::shared_ptr<std::vector<T>> m_items;
    std::vector<T>* m_field = nullptr;
    std::shared_ptr<engine::ObjectLife> m_ownerLife;
};

} // namespace engine::lua

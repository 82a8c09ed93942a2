#pragma once
// The lazy sequence behind Extensions::DistinctBy: each pass over it starts afresh and asks the key function
// only for the elements it reaches, keeping an element when its key has not been seen earlier in that pass.
#include <algorithm>
#include <concepts>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

// What the sequence iterates: the caller's own container when it names one, or the container it hands over.
// (std::views::all says the same, but clang 14 cannot compile ref_view with the standard library of gcc 12.)
template <class R>
class BorrowedRange {
public:
    explicit BorrowedRange(R& range) : m_range(&range) {}
    auto begin() const { return std::ranges::begin(*m_range); }
    auto end() const { return std::ranges::end(*m_range); }

private:
    R* m_range;
};
template <class R>
using DistinctBySource = std::conditional_t<std::is_lvalue_reference_v<R>, BorrowedRange<std::remove_reference_t<R>>,
                                            std::remove_cvref_t<R>>;

template <std::ranges::input_range V, class KeyFn>
class DistinctBySequence {
    using Element = std::ranges::range_reference_t<V>;
    using Key = std::remove_cvref_t<std::invoke_result_t<KeyFn&, Element>>;
    static constexpr bool HASHABLE = requires(const Key& k) {
        { std::hash<Key>{}(k) } -> std::convertible_to<std::size_t>;
    };

    // Keys compare by their own equality; hashing only speeds that up where the key type allows it.
    class SeenKeys {
    public:
        // True when the key is new (and remembers it).
        bool Insert(Key key) {
            if constexpr (HASHABLE) {
                return m_keys.insert(std::move(key)).second;
            } else {
                if (std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end()) return false;
                m_keys.push_back(std::move(key));
                return true;
            }
        }

    private:
        std::conditional_t<HASHABLE, std::unordered_set<Key>, std::vector<Key>> m_keys;
    };

public:
    DistinctBySequence(V source, KeyFn keySelector) : m_source(std::move(source)), m_key(std::move(keySelector)) {}

    class iterator {
    public:
        using value_type = std::ranges::range_value_t<V>;
        using difference_type = std::ptrdiff_t;
        using reference = Element;
        using iterator_concept = std::input_iterator_tag;

        iterator() = default;
        iterator(DistinctBySequence* owner, std::ranges::iterator_t<V> at)
            : m_owner(owner), m_at(std::move(at)), m_seen(std::make_shared<SeenKeys>()) {
            SkipSeen();
        }

        reference operator*() const { return *m_at; }
        iterator& operator++() {
            ++m_at;
            SkipSeen();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.AtEnd(); }

    private:
        bool AtEnd() const { return !m_owner || m_at == std::ranges::end(m_owner->m_source); }
        void SkipSeen() {
            while (!AtEnd() && !m_seen->Insert(std::invoke(m_owner->m_key, *m_at))) ++m_at;
        }

        DistinctBySequence* m_owner = nullptr;
        std::ranges::iterator_t<V> m_at{};
        std::shared_ptr<SeenKeys> m_seen;
    };

    iterator begin() { return iterator(this, std::ranges::begin(m_source)); }
    std::default_sentinel_t end() const { return {}; }

    // The whole pass gathered into a vector.
    std::vector<std::ranges::range_value_t<V>> ToList() {
        std::vector<std::ranges::range_value_t<V>> out;
        for (auto&& e : *this) out.push_back(e);
        return out;
    }

private:
    V m_source;
    KeyFn m_key;
};

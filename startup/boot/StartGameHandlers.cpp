/*
 * Publishes handler lists that are never changed after publication: Add and Remove copy the
 * current list, edit the copy and swap it in, so Invoke can walk its list without a lock.
 */
#include "startup/boot/StartGameHandlers.h"

#include <algorithm>

int StartGameHandlers::Add(Handler handler) {
    if (!handler) return 0;
    const int id = ++m_lastId;
    std::shared_ptr<const List> current = m_list.load();
    std::shared_ptr<const List> next;
    do {
        // The copy is made afresh in each pass, because a failed exchange has loaded the newer
        // list into current.
        auto copy = std::make_shared<List>(*current);
        copy->push_back({id, handler});
        next = std::move(copy);
    } while (!m_list.compare_exchange_weak(current, next));
    return id;
}

bool StartGameHandlers::Remove(int id) {
    std::shared_ptr<const List> current = m_list.load();
    std::shared_ptr<const List> next;
    do {
        auto copy = std::make_shared<List>(*current);
        if (std::erase_if(*copy, [id](const Entry& e) { return e.id == id; }) == 0) return false;
        next = std::move(copy);
    } while (!m_list.compare_exchange_weak(current, next));
    return true;
}

bool StartGameHandlers::Empty() const { return m_list.load()->empty(); }

void StartGameHandlers::Invoke() const {
    const std::shared_ptr<const List> list = m_list.load();
    // The local shared pointer keeps this list alive even when a handler removes itself.
    for (const Entry& e : *list) e.handler();
}

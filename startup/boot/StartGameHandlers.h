#pragma once
// The handlers told that a started sub-game's scripts are running. The list is replaced as a whole with an
// atomic compare-and-exchange, so handlers may be added and removed from any thread while the main thread
// raises it; a raise calls the handlers of the list it found when it began.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class StartGameHandlers {
public:
    using Handler = std::function<void()>;

    // Answers the id that removes the handler again; an empty handler is not added (answers 0).
    int Add(Handler handler);
    // False when no handler has this id.
    bool Remove(int id);
    bool Empty() const;
    // Calls every handler, in the order added.
    void Invoke() const;

private:
    struct Entry {
        int id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    std::atomic<std::shared_ptr<const List>> m_list{std::make_shared<const List>()};
    std::atomic<int> m_lastId{0};
};

#pragma once
// The run's bookkeeping of a tracker's stored posts, over its entry type (an entry carries `id` and `round`):
// entries handed to the resend callback stay in `inFlight` until settled, so the persisted form can keep them;
// a failed resend holds further rounds (ResendHold); a changed store is saved at most once per gap.
// The store itself (its container and persisted form) stays with each tracker.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "analytics/ResendHold.h"
#include "engine/net/Network.h"
#include "engine/runtime/Time.h"

template <class Entry>
struct StoredPosts {
    using ResendCallback = std::function<void(const Entry&)>;

    bool IsInit = false;
    bool NeedToSave = false;
    float UpdateTime = 0;
    ResendCallback Resend;

    std::vector<Entry> inFlight; // handed to the resend callback, not yet settled
    std::uint64_t nextId = 1;
    std::uint64_t round = 0; // resend rounds handed out so far
    ResendHold hold;

    std::uint64_t NewId() { return nextId++; }

    // A round may go: the network is reachable, a callback is set and no hold runs.
    bool MayResend() const {
        return engine::Network::Reachability() != engine::NetworkReachability::NotReachable && Resend && hold.Ready();
    }

    // Moves up to `most` entries from the front of the store into inFlight, marked with a new round, and hands
    // each to the resend callback. Returns how many went.
    template <class Store>
    int HandOut(Store& store, int most) {
        const int n = std::min<int>(most, static_cast<int>(store.size()));
        const std::uint64_t current = ++round;
        std::vector<Entry> batch(std::make_move_iterator(store.begin()), std::make_move_iterator(store.begin() + n));
        store.erase(store.begin(), store.begin() + n);
        for (Entry& e : batch) {
            e.round = current;
            inFlight.push_back(e);
        }
        ResendCallback resend = Resend; // a callback may end the store
        for (const Entry& e : batch) resend(e);
        return n;
    }

    // Removes the entry with this id from inFlight; false when it is not there (settled, or the store ended).
    bool TakeInFlight(std::uint64_t id) {
        auto it = std::find_if(inFlight.begin(), inFlight.end(), [&](const Entry& e) { return e.id == id; });
        if (it == inFlight.end()) return false;
        inFlight.erase(it);
        return true;
    }

    // Counts the frame's time while the store is changed; true once `gap` seconds have run (the count restarts).
    bool SaveDue(float gap) {
        if (!NeedToSave) return false;
        UpdateTime += engine::Time::unscaledDeltaTime();
        if (UpdateTime < gap) return false;
        UpdateTime = 0;
        return true;
    }

    // Ends the run's store: saves it, then forgets it (clearStore empties the tracker's own container). Nothing
    // is done when it was not started.
    template <class Save, class ClearStore>
    void End(Save save, ClearStore clearStore) {
        if (!IsInit) return;
        save();
        IsInit = false;
        UpdateTime = 0;
        clearStore();
        inFlight.clear();
        Resend = nullptr;
    }
};

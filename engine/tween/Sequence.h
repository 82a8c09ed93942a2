#pragma once
// A tween made of other tweens and callbacks placed on one timeline.
//
// Items are added before the sequence starts: Append puts a tween after everything so far, Join runs it
// with the last appended one, Insert at a given time, Prepend before everything. The sequence owns its
// tweens: they leave the frame loop's list and are driven, delay and loops included, by the sequence's
// playhead (endless loops count as one). Callbacks run when the playhead passes their place going forward.
#include <memory>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence();
    static void Bind(engine::lua::ClassBuilder<Sequence>& c);

    std::shared_ptr<Sequence> Append(const TweenPtr& tween);
    std::shared_ptr<Sequence> Join(const TweenPtr& tween);
    std::shared_ptr<Sequence> Insert(float atPosition, const TweenPtr& tween);
    std::shared_ptr<Sequence> Prepend(const TweenPtr& tween);
    std::shared_ptr<Sequence> AppendInterval(float seconds);
    std::shared_ptr<Sequence> PrependInterval(float seconds);
    std::shared_ptr<Sequence> AppendCallback(Callback callback);
    std::shared_ptr<Sequence> InsertCallback(float atPosition, Callback callback);
    std::shared_ptr<Sequence> PrependCallback(Callback callback);

    std::size_t ItemCount() const { return m_items.size(); }

protected:
    void Apply(float eased, int loopIndex) override;
    void OnKilled() override;
    void ReleaseCallbacks() override;

private:
    struct Item {
        double start = 0.0;
        TweenPtr tween;    // or
        Callback callback; // a callback at `start`
    };

    std::shared_ptr<Sequence> Self();
    bool CanAdd(const TweenPtr& tween) const;
    void Place(double start, const TweenPtr& tween);
    void Shift(double seconds);
    void Render(double localTime, bool forward, bool fireCallbacks);
    static double LengthOf(const Tween& tween);

    std::vector<Item> m_items; // in time order of their start
    double m_lastAppendStart = 0.0;
    double m_rendered = -1.0; // the local time shown last; -1 before the first render of a loop
    int m_renderedLoop = -1;
};

} // namespace engine

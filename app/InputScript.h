#pragma once
// A played session's input: a JSON list of timed finger presses, moves and releases at screen pixels (origin
// at the bottom left), fed to the app through the input simulator when the game clock reaches their time.
//
//   [{"time": 2.5, "type": "press", "finger": 0, "x": 960, "y": 540},
//    {"time": 2.6, "type": "release", "finger": 0, "x": 960, "y": 540}]
#include <string>
#include <vector>

class InputScript {
public:
    enum class Kind { Press, Move, Release };
    struct Step {
        double time = 0;
        Kind kind = Kind::Press;
        int finger = 0;
        float x = 0, y = 0;
    };

    // Reads the list; on failure answers false with the reason (the file, the entry and what is wrong).
    bool Load(const std::string& path, std::string* error);
    bool Parse(const std::string& text, std::string* error);

    // Feeds every step whose time has come by gameTime (in the file's order, each once).
    void FeedUntil(double gameTime);
    bool Done() const { return m_next >= m_steps.size(); }
    const std::vector<Step>& steps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
};

#pragma once
// The log lines written while a capture lives, from any thread, kept off the console.
//
//   test_support::LogCapture log;
//   DoSomethingThatFails();
//   EXPECT_TRUE(log.HasError("not found"));
//   EXPECT_EQ(log.Texts(engine::LogType::Warning), std::vector<std::string>{"exactly this"});
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"

namespace test_support {

class LogCapture {
public:
    LogCapture() {
        engine::Log::SetConsoleEcho(false);
        m_id = engine::Log::AddListener([this](const engine::LogMessage& m) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(m);
        });
    }
    ~LogCapture() { engine::Log::RemoveListener(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<engine::LogMessage> Messages() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    // The texts of the lines of the given types, in the order written; no types: every line.
    std::vector<std::string> Texts(std::initializer_list<engine::LogType> types = {}) const {
        std::vector<std::string> out;
        for (const auto& m : Messages())
            if (types.size() == 0 || Is(m.type, types)) out.push_back(m.text);
        return out;
    }
    std::vector<std::string> Texts(engine::LogType type) const { return Texts({type}); }
    std::vector<std::string> Errors() const { return Texts(engine::LogType::Error); }
    std::vector<std::string> Warnings() const { return Texts(engine::LogType::Warning); }

    // A line of the type that contains part.
    bool Has(engine::LogType type, const std::string& part) const {
        for (const auto& m : Messages())
            if (m.type == type && m.text.find(part) != std::string::npos) return true;
        return false;
    }
    bool HasError(const std::string& part) const { return Has(engine::LogType::Error, part); }
    // A line (of the type) that is exactly text.
    bool HasLine(engine::LogType type, const std::string& text) const {
        for (const auto& m : Messages())
            if (m.type == type && m.text == text) return true;
        return false;
    }
    bool HasLine(const std::string& text) const {
        for (const auto& m : Messages())
            if (m.text == text) return true;
        return false;
    }
    std::size_t Count(engine::LogType type) const { return Texts(type).size(); }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.clear();
    }

private:
    static bool Is(engine::LogType t, std::initializer_list<engine::LogType> types) {
        for (auto x : types)
            if (x == t) return true;
        return false;
    }

    mutable std::mutex m_mutex;
    std::vector<engine::LogMessage> m_messages;
    int m_id = 0;
};

} // namespace test_support

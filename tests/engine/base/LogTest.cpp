/*
 * Checks the log's path from its writers to its listeners. The fixture adds a listener that
 * collects messages, the tests write through the different calls, and the collected list shows
 * what arrived and in which order. The switch and the listener list belong to the whole process,
 * so what a test changes must be put back. Listeners run on the writing thread's call and may use
 * the log themselves, and several threads may write at once.
 */
#include "engine/runtime/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using engine::Log;
using engine::LogMessage;
using engine::LogType;

namespace {

class LogTest : public ::testing::Test {
protected:
    // The listener captures this fixture, so it has to be removed in TearDown before the fixture
    // is destroyed.
    void SetUp() override {
        Log::SetConsoleEcho(false);
        m_listener = Log::AddListener([this](const LogMessage& m) {
            std::lock_guard<std::mutex> lock(m_mutex);
            messages.push_back(m);
        });
    }
    void TearDown() override {
        Log::RemoveListener(m_listener);
        // Switching the log on again keeps a test that ends with it off from silencing the ones
        // after it.
        Log::SetEnabled(true);
    }
    // Tests read this without the lock, which is sound only when no other thread is still writing.
    std::vector<LogMessage> messages;

private:
    std::mutex m_mutex; // the threaded test writes from several threads at once
    int m_listener = 0;
};

TEST_F(LogTest, EveryWriterReachesListenersWithItsTypeTextAndTrace) {
    Log::Info("info");
    Log::Warning("careful");
    // Markup in the text must arrive unchanged.
    Log::Error("<color=red>broken</color>");
    Log::Exception("thrown", "at Main()");
    Log::Write(LogType::Assert, "asserted", "trace");
    struct Expected {
        LogType type;
        const char* text;
        const char* trace;
        const char* typeName;
    } expected[] = {{LogType::Log, "info", "", "Log"},
                    {LogType::Warning, "careful", "", "Warning"},
                    {LogType::Error, "<color=red>broken</color>", "", "Error"},
                    {LogType::Exception, "thrown", "at Main()", "Exception"},
                    {LogType::Assert, "asserted", "trace", "Assert"}};
    // This has to stop the test on a mismatch, since the loop indexes the expected rows by
    // message.
    ASSERT_EQ(messages.size(), std::size(expected));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(messages[i].type, expected[i].type);
        EXPECT_EQ(messages[i].text, expected[i].text);
        EXPECT_EQ(messages[i].stackTrace, expected[i].trace);
        EXPECT_STREQ(Log::TypeName(expected[i].type), expected[i].typeName);
    }
}

TEST_F(LogTest, SwitchedOffTheStreamReachesNobody) {
    Log::SetEnabled(false);
    EXPECT_FALSE(Log::IsEnabled());
    Log::Error("lost");
    Log::SetEnabled(true);
    Log::Info("kept");
    // The message written while the log was off is lost, not queued for later.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "kept");
}

TEST_F(LogTest, RemovedListenersHearNothingMoreAndOthersStillDo) {
    std::vector<std::string> second;
    int id = Log::AddListener([&](const LogMessage& m) { second.push_back(m.text); });
    Log::Info("both");
    Log::RemoveListener(id);
    Log::RemoveListener(id); // twice is harmless
    Log::RemoveListener(-5);
    Log::Info("first only");
    EXPECT_EQ(second, std::vector<std::string>{"both"});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "first only");
}

// Listeners run with the log's lock released, so they may log, subscribe and unsubscribe themselves.
TEST_F(LogTest, ListenersMayUseTheLogFromTheirCallback) {
    // The callback captures the id by reference because AddListener returns it only after the
    // callback has been made.
    int self = 0;
    int added = 0;
    self = Log::AddListener([&](const LogMessage& m) {
        // Without this check the "inner" message would call the listener again and recurse without
        // end.
        if (m.text != "outer") return;
        Log::Info("inner");
        added = Log::AddListener([](const LogMessage&) {});
        Log::RemoveListener(self);
    });
    Log::Info("outer");
    Log::Info("after");
    Log::RemoveListener(added);
    std::vector<std::string> texts;
    for (const LogMessage& m : messages) texts.push_back(m.text);
    // The fixture's listener was added first, so it gets "outer" before the second listener writes
    // "inner".
    EXPECT_EQ(texts, (std::vector<std::string>{"outer", "inner", "after"}));
}

TEST_F(LogTest, WritersOnManyThreadsLoseNoMessage) {
    // The callback runs on four threads at once, so the counter is atomic; 4 writers of 500
    // messages make 2000.
    std::atomic<int> heard{0};
    int id = Log::AddListener([&](const LogMessage&) { heard.fetch_add(1); });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([] {
            for (int i = 0; i < 500; ++i) Log::Write(LogType::Log, "tick");
        });
    // Joining before the removal ensures that no writer is still calling the listener, which
    // refers to a local variable.
    for (std::thread& w : writers) w.join();
    Log::RemoveListener(id);
    EXPECT_EQ(heard.load(), 2000);
    EXPECT_EQ(messages.size(), 2000u);
}

} // namespace

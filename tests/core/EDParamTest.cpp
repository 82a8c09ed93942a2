#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/ED_1Param.h"
#include "core/services/ED_2Param.h"

namespace {

TEST(EDParamTest, HandlersRunInTheOrderAddedAndRemovalCountsFromTheNextCall) {
    std::vector<std::string> calls;
    ED_1Param<int> one;
    ED_2Param<std::string, float> two;
    int first = one.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    one.Add([&](int v) {
        calls.push_back("b" + std::to_string(v));
        one.RemoveById(first); // takes effect on the next call only
    });
    two.Add([&](std::string s, float f) { calls.push_back(s + std::to_string(static_cast<int>(f))); });
    two.Add([&](std::string s, float) { calls.push_back(s + "!"); });
    one.Invoke(1);
    one.Invoke(2);
    two.Invoke("x", 3.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2", "x3", "x!"}));
    two.Clear();
    two.Invoke("y", 0.0f); // an empty delegate is a no-op
    EXPECT_EQ(calls.size(), 5u);
}

} // namespace

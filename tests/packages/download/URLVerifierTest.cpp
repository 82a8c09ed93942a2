/*
 * Takes a URLVerifier from Start, through polling IsDone, to Abort: the first address of the list
 * is reported until Abort clears it, while an empty list is done right after Start without any
 * address.
 */
#include <gtest/gtest.h>

#include <thread>

#include "packages/download/URLVerifier.h"

namespace {


TEST(URLVerifierTest, ChoosesTheFirstAddress) {
    URLVerifier v({"http://a/", "http://b/"});
    EXPECT_FALSE(v.IsDone());
    v.Start();
    v.Start(); // a second start while the worker exists does nothing
    while (!v.IsDone()) std::this_thread::yield();
    EXPECT_EQ(v.URL(), "http://a/");
    v.Abort();
    EXPECT_TRUE(v.IsDone());
    EXPECT_EQ(v.URL(), std::nullopt);
}

TEST(URLVerifierTest, AnEmptyListAnswersAtOnceWithoutAddress) {
    URLVerifier v({});
    v.Start();
    EXPECT_TRUE(v.IsDone());
    EXPECT_EQ(v.URL(), std::nullopt);
    EXPECT_TRUE(URLVerifier::Verify("anything"));
}

} // namespace

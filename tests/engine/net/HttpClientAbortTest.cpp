// An aborted request stays aborted: starting it afterwards sends nothing and answers false.
#include <gtest/gtest.h>

#include <atomic>

#include "NetTestSupport.h"
#include "engine/net/HttpClientRequest.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

using namespace nettest;
using engine::HttpClientRequest;
using testserver::TestReply;

class HttpClientAbortTest : public testserver::TestServerFixture {};

TEST_F(HttpClientAbortTest, StartingAfterAbortSendsNothingAndAnswersFalse) {
    server->AddRoute("/aborted", TestReply::Text(200, "never"));
    server->AddRoute("/after", TestReply::Text(200, "fine"));
    auto request = HttpClientRequest::Create(Url("/aborted"));
    request->Abort();
    EXPECT_TRUE(request->IsAborted());
    std::atomic<bool> called{false};
    EXPECT_FALSE(request->BeginGetResponse([&](auto) { called = true; }));

    // A request made after it reaches the server, which by then has seen nothing of the aborted one.
    auto after = HttpClientRequest::Create(Url("/after"));
    after->timeout = std::chrono::seconds(10);
    auto fetched = Fetch(after);
    ASSERT_TRUE(fetched.completed);
    EXPECT_EQ(fetched.body, "fine");
    EXPECT_TRUE(server->RequestsTo("/aborted").empty());
    EXPECT_FALSE(called);
}

} // namespace

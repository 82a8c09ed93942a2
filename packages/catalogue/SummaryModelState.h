#pragma once
// The catalogue's per-run state: the current catalogue, whether a load has ended, and the two built-in server
// addresses (replaceable, for a staging build or a local test server).
#include <memory>
#include <string>

class SummaryModel;

struct SummaryModelState {
    static constexpr const char* DEFAULT_SERVER_URL = "https://summary.tavrogames.com";
    static constexpr const char* DEFAULT_TEST_SERVER_URL = "https://summary-test.tavrogames.com";

    std::shared_ptr<SummaryModel> instance;
    bool isLoadFinish = false;
    std::string serverUrl = DEFAULT_SERVER_URL;
    std::string testServerUrl = DEFAULT_TEST_SERVER_URL;
};

#pragma once
// What a scripted route answers: status, headers and a body held in memory or read from a file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testserver {

struct TestReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "text/plain";
    // When set, the body is this part of a file, streamed rather than loaded.
    struct FileSlice {
        std::filesystem::path path;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };
    std::optional<FileSlice> file;

    static TestReply Text(int status, std::string body, std::string contentType = "text/plain") {
        TestReply reply;
        reply.status = status;
        reply.body = std::move(body);
        reply.contentType = std::move(contentType);
        return reply;
    }
    TestReply& WithHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

} // namespace testserver

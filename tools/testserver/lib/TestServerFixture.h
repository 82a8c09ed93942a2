#pragma once
// A GoogleTest fixture with a running TestServer over a fresh temporary folder, both gone after the test.
// Header-only, so that only test programs depend on GoogleTest.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "tools/testserver/lib/TestServer.h"

namespace testserver {

class TestServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "testserver-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
        root = pattern;
        server = std::make_unique<TestServer>(root);
        ASSERT_TRUE(server->Start()) << "the test server did not start";
    }

    void TearDown() override {
        if (server) server->Stop();
        server.reset();
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }

    // Writes a file under the root (folders made as needed), optionally with a given modification time.
    std::filesystem::path WriteFile(const std::string& relativePath, const std::string& content,
                                    std::optional<std::chrono::sys_seconds> modified = {}) {
        std::filesystem::path file = root / relativePath;
        std::filesystem::create_directories(file.parent_path());
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
        }
        if (modified) std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(*modified));
        return file;
    }

    std::string Url(const std::string& path) const { return server->Url(path); }

    std::filesystem::path root;
    std::unique_ptr<TestServer> server;
};

} // namespace testserver

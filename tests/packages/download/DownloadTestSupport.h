#pragma once
// A runtime, a local test server and a scratch folder for downloads, and a recorder of a download's callbacks
// that the test thread can wait on.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "packages/download/WebRequestDownload.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace download_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The server's file time; trailers written for its answers hold this stamp.
inline const std::chrono::sys_seconds FILE_TIME =
    std::chrono::sys_days(std::chrono::year(2025) / 6 / 1) + std::chrono::hours(9);

// Bytes that differ at every offset a test cares about, so a byte in the wrong place shows.
inline std::string Content(std::size_t size, unsigned seed = 7) {
    std::string bytes(size, '\0');
    unsigned state = seed;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>((state >> 16) & 0xff);
    }
    return bytes;
}

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Update {
    std::int64_t bytes;
    float speed;
    float progress;
};

// What a download called back with; finished after the error callback or the final (0, 0, 1) update.
class Recorder {
public:
    WebRequestDownload::UpdateCallback Notify() {
        return [this](WebRequestDownload*, std::int64_t bytes, float speed, float progress) {
            std::function<void(std::int64_t)> hook;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_updates.push_back({bytes, speed, progress});
                // Once finished, the waiting test may drop this recorder: nothing of it is touched after.
                if (bytes == 0)
                    Finish();
                else
                    hook = onUpdate;
            }
            if (hook) hook(bytes);
        };
    }
    WebRequestDownload::ErrorCallback Error() {
        return [this](WebRequestDownload* download) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_errors;
            m_codes.push_back(download->errorCode());
            m_doneAtError = download->isDone();
            Finish();
        };
    }
    // Waits for the end of the download (real sockets; the bound only keeps a broken build from hanging).
    bool Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, 120s, [&] { return m_finished; });
    }
    std::vector<Update> Updates() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_updates;
    }
    int Errors() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_errors;
    }
    std::vector<ErrorCodeEnum> Codes() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_codes;
    }
    bool DoneAtError() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_doneAtError;
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = false;
        m_updates.clear();
    }

    // Runs inside the progress callback, with the download's lock held.
    std::function<void(std::int64_t bytes)> onUpdate;

private:
    void Finish() {
        m_finished = true;
        m_changed.notify_all();
    }
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Update> m_updates;
    std::vector<ErrorCodeEnum> m_codes;
    int m_errors = 0;
    bool m_finished = false;
    bool m_doneAtError = false;
};

class DownloadFixture : public testserver::TestServerFixture {
protected:
    void SetUp() override {
        TestServerFixture::SetUp();
        folder = local.Path() / "local files";
    }

    // The address of the server's "files" folder, as downloads take it (ending with "/").
    std::string FilesUrl() const { return Url("/files/"); }
    fs::path Target(const std::string& name = "p001main") const { return folder / name; }
    fs::path Temp(const std::string& name = "p001main") const { return folder / (name + ".download"); }

    void WriteLocal(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        test_support::WriteFile(file, bytes);
    }
    // A temporary file holding data and a trailer stamped with the given time.
    void WriteResumable(const std::string& data, std::chrono::sys_seconds stamp, const std::string& name = "p001main") {
        WriteLocal(Temp(name), data + ContentDownload::FormatTrailer(stamp));
    }

    // Starts a download and waits until it has called back its end.
    void Run(WebRequestDownload& download, Recorder& recorder, const std::string& name = "p001main",
             std::int64_t speedLimit = 0) {
        download.Start(folder.string(), name, 0, recorder.Notify(), recorder.Error(), speedLimit);
        ASSERT_TRUE(recorder.Wait()) << "the download did not end";
        ASSERT_TRUE(download.isDone());
    }

    engine::Runtime runtime;
    test_support::LogCapture log;
    test_support::TempFolder local{"download"};
    fs::path folder;
};

} // namespace download_test

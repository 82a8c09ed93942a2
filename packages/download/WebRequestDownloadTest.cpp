/*
 * Runs one download as a routine and writes what it reports to the log. Start launches Run, which
 * creates the download, hands it two callbacks and stays suspended until the download's own
 * routine is over.
 */
#include "packages/download/WebRequestDownloadTest.h"

#include "core/config/G.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "packages/download/WebRequestDownload.h"

#include <charconv>

namespace {

// The shortest text that reads back as the same float ("412.5", "100").
std::string Number(float value) {
    // Without a precision argument to_chars writes the shortest form that round-trips; if the
    // buffer were too small, to_string steps in with its six decimals.
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::to_string(value);
}

} // namespace

WebRequestDownloadTest::WebRequestDownloadTest() = default;

// Defined here, where WebRequestDownload is a complete type: the unique_ptr member has to delete
// it, and the header only declares it.
WebRequestDownloadTest::~WebRequestDownloadTest() = default;

void WebRequestDownloadTest::Start() { StartRoutine(Run()); }

void WebRequestDownloadTest::RegisterType() {
    engine::ComponentRegistry::Register<WebRequestDownloadTest>("WebRequestDownloadTest");
}

engine::Routine WebRequestDownloadTest::Run() {
    // Held in a member rather than in the routine, so that download() can hand it out during and
    // after the run.
    m_download = std::make_unique<WebRequestDownload>(url);
    // Progress is a fraction here, so 0.5 is logged as "50%".
    auto notify = [](WebRequestDownload*, std::int64_t bytes, float speed, float progress) {
        engine::Log::Info("---->" + std::to_string(bytes) + "   " + Number(speed) + "KB/S  " +
                          Number(progress * 100) + "%");
    };
    auto error = [](WebRequestDownload* download) { engine::Log::Info(ErrorCodeEnumName(download->errorCode())); };
    co_await m_download->StartYield(engine::Application::persistentDataPath(), fileName, 0, notify, error,
                                    G::SPEED_LIMITATION);
    engine::Log::Error("----Finished");
}

#include "packages/download/WebRequestDownloadTest.h"

#include "packages/download/WebRequestDownload.h"

WebRequestDownloadTest::WebRequestDownloadTest() = default;
WebRequestDownloadTest::~WebRequestDownloadTest() = default;
void WebRequestDownloadTest::Start() {}
engine::Routine WebRequestDownloadTest::Run() { co_return; }

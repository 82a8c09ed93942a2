#pragma once
// A bundle fetched through an engine web request: an http(s) or file address (a plain file path is taken as
// a file address), an optional CRC-32 the bytes must match (0: no check), then decoded as a bundle file is.
// Frame-polled like every web request: the runtime's frame loop completes it; tests without a frame loop
// drive WebRequestDriver themselves.
//
//   auto request = BundleWebRequest::GetAssetBundle(path, crc);
//   request->redirectLimit = 5;
//   request->timeout = 60;
//   request->SendWebRequest();   // then co_await it, or poll isDone()
//   if (request->result() == WebRequestResult::Success) use(request->assetBundle());
//
// A failed CRC check or bytes that are no bundle end the request with DataProcessingError; so does a
// refusal of the byte check the caller may set. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"
#include "engine/runtime/AsyncOperation.h"

namespace engine {

class AssetBundle;

class BundleWebRequest : public AsyncOperation, public std::enable_shared_from_this<BundleWebRequest> {
public:
    // Answers an error text to refuse the downloaded bytes, or the empty text to accept them.
    using ByteCheck = std::function<std::string(const std::string& bytes)>;

    static std::shared_ptr<BundleWebRequest> GetAssetBundle(const std::string& address, std::uint32_t crc = 0);
    // "file://" + the absolute path, each byte outside the unreserved set and "/" percent-encoded.
    static std::string FileAddress(const std::filesystem::path& path);
    // An address with a scheme as it stands; anything else as the file address of that path.
    static std::string AddressOf(const std::string& pathOrAddress);
    // Whether the address is read from this device's files rather than over the network.
    static bool IsLocalAddress(const std::string& pathOrAddress);

    ~BundleWebRequest() override; // a request still running is aborted
    BundleWebRequest(const BundleWebRequest&) = delete;
    BundleWebRequest& operator=(const BundleWebRequest&) = delete;

    // Settings, read by SendWebRequest.
    std::string url;
    std::uint32_t crc = 0;
    int timeout = 0;        // seconds for the whole request; 0 = none
    int redirectLimit = -1; // as WebRequest::redirectLimit
    ByteCheck byteCheck;    // run on the bytes before they are decoded; none accepts them

    // Starts the request (once); answers the request as the operation to wait on.
    AsyncOperation& SendWebRequest();
    void Abort();

    // Results, read through the web request while it runs.
    bool isDone() const { return IsDone(); }
    bool isSent() const { return m_request->isSent; }
    WebRequestResult result() const { return m_result; }
    const std::string& error() const { return m_error; }
    long responseCode() const { return m_request->responseCode; }
    float downloadProgress() const { return m_request->downloadProgress; }
    std::uint64_t downloadedBytes() const { return m_request->downloadedBytes; }
    // The decoded bundle of a successful request (the same one each time); none otherwise.
    std::shared_ptr<AssetBundle> assetBundle() const { return m_bundle; }
    // The web request that carries the bytes (response headers, the final address).
    const WebRequest& webRequest() const { return *m_request; }

private:
    BundleWebRequest(std::string address, std::uint32_t expectedCrc);
    void OnTransferDone();
    void Finish(WebRequestResult finalResult, std::string errorText);

    std::shared_ptr<WebRequest> m_request;
    WebRequestResult m_result = WebRequestResult::InProgress;
    std::string m_error;
    std::shared_ptr<AssetBundle> m_bundle;
};

} // namespace engine

/*
 * Downloads a bundle through a WebRequest and turns its bytes into an AssetBundle. SendWebRequest
 * copies the address and limits into the inner request and hooks its completion, which leads to
 * OnTransferDone. There the bytes pass the CRC check, then the caller's byte check, then decoding;
 * the first that fails decides the error. Each path ends in Finish, which completes this
 * operation.
 */
#include "engine/assets/BundleWebRequest.h"

#include <cctype>

#include "engine/assets/AssetBundle.h"
#include "engine/storage/Crc32.h"

namespace engine {
namespace {

// The slash counts as unreserved here so that path separators survive the encoding.
bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

std::string SchemeOf(const std::string& address) {
    auto colon = address.find("://");
    if (colon == std::string::npos || colon == 0) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

} // namespace

std::shared_ptr<BundleWebRequest> BundleWebRequest::GetAssetBundle(const std::string& address, std::uint32_t crc) {
    return std::shared_ptr<BundleWebRequest>(new BundleWebRequest(address, crc));
}

std::string BundleWebRequest::FileAddress(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::string text = (ec ? path : absolute).generic_string();
    static const char* HEX = "0123456789ABCDEF";
    std::string out = "file://";
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 0x7F and is a valid index into
    // HEX.
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

std::string BundleWebRequest::AddressOf(const std::string& pathOrAddress) {
    return SchemeOf(pathOrAddress).empty() ? FileAddress(pathOrAddress) : pathOrAddress;
}

bool BundleWebRequest::IsLocalAddress(const std::string& pathOrAddress) {
    std::string scheme = SchemeOf(pathOrAddress);
    return scheme.empty() || scheme == "file";
}

// The inner request is built from the member url, since address has been moved from by then; this
// relies on url being declared before m_request.
BundleWebRequest::BundleWebRequest(std::string address, std::uint32_t expectedCrc)
    : url(std::move(address)), crc(expectedCrc), m_request(WebRequest::Get(url)) {}

BundleWebRequest::~BundleWebRequest() {
    // The driver holds the web request while it runs; ending it here keeps a dropped request from running on.
    if (m_request->isSent && !m_request->isDone) m_request->Abort();
}

AsyncOperation& BundleWebRequest::SendWebRequest() {
    if (m_request->isSent) {
        m_request->SendWebRequest(); // warns, as a second send of any request does
        return *this;
    }
    // Copied at send time, so changes made since construction count. crc and byteCheck are not
    // copied: they are read when the transfer ends.
    m_request->url = AddressOf(url);
    m_request->timeout = timeout;
    m_request->redirectLimit = redirectLimit;
    // The inner request is owned by this object, so a strong pointer in its callback would form a
    // cycle and keep both alive. The hook is set before sending so that no completion can precede
    // it.
    std::weak_ptr<BundleWebRequest> self = weak_from_this();
    m_request->OnCompleted([self](AsyncOperation&) {
        if (auto request = self.lock()) request->OnTransferDone();
    });
    m_request->SendWebRequest();
    return *this;
}

// Stops only the inner request; this object's own result changes when that request's completion
// reaches OnTransferDone.
void BundleWebRequest::Abort() { m_request->Abort(); }

void BundleWebRequest::OnTransferDone() {
    if (m_request->result != WebRequestResult::Success) {
        Finish(m_request->result, m_request->error);
        return;
    }
    std::string bytes = m_request->downloadHandler.Text();
    m_request->downloadHandler.Clear(); // the bundle keeps its own copy
    // Checked before the caller's byteCheck, which therefore sees only bytes that match a non-zero
    // crc.
    if (crc != 0) {
        std::uint32_t actual = Crc32::Of(bytes);
        if (actual != crc) {
            Finish(WebRequestResult::DataProcessingError, "CRC Mismatch. Provided " + std::to_string(crc) +
                                                              ", calculated " + std::to_string(actual) +
                                                              " from data. Will not load the bundle");
            return;
        }
    }
    if (byteCheck) {
        std::string refusal = byteCheck(bytes);
        if (!refusal.empty()) {
            Finish(WebRequestResult::DataProcessingError, std::move(refusal));
            return;
        }
    }
    m_bundle = AssetBundle::LoadFromMemory(std::move(bytes));
    if (!m_bundle) {
        Finish(WebRequestResult::DataProcessingError, "Failed to decode the downloaded bundle");
        return;
    }
    Finish(WebRequestResult::Success, {});
}

// Result and error are stored before Complete(), so whoever reacts to the completion finds them
// set.
void BundleWebRequest::Finish(WebRequestResult finalResult, std::string errorText) {
    m_result = finalResult;
    m_error = std::move(errorText);
    Complete();
}

} // namespace engine

#pragma once
// A throwaway self-signed certificate for 127.0.0.1, written as PEM files into a folder, for HTTPS tests.
#include <filesystem>
#include <string>

namespace testserver {

struct SelfSignedCertificate {
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
    // False, with error set, when OpenSSL refuses.
    bool Make(const std::filesystem::path& folder, std::string& error);
};

} // namespace testserver

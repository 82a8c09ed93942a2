/*
 * Maps bundle names to their ".7z" form and back, and converts files between the two through
 * engine::LzmaAlone. The general functions settle the output name; the LZMA ones check the input,
 * do the work and log a codec failure.
 */
#include "packages/download/Compress.h"

#include <filesystem>

#include "engine/runtime/Log.h"
#include "engine/storage/LzmaAlone.h"

bool Compress::IsCompressFile(const std::string& name) { return name.find(EXTENSION) != std::string::npos; }

std::string Compress::GetCompressFileName(const std::string& name) { return name + EXTENSION; }

std::string Compress::GetDefaultFileName(const std::string& name) {
    std::string out = name;
    const std::string ext = EXTENSION;
    // The search resumes at the cut, where the next extension may now begin: "a.7z.7z" becomes
    // "a.7z" and then "a".
    for (std::size_t at = out.find(ext); at != std::string::npos; at = out.find(ext, at)) out.erase(at, ext.size());
    return out;
}

bool Compress::DecompressFile(const std::string& in, const std::string& out) {
    return DecompressFileLZMA(in, out.empty() ? GetDefaultFileName(in) : out);
}

bool Compress::DecompressFileLZMA(const std::string& in, const std::string& out) {
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined counts as no file instead of
    // throwing.
    if (!std::filesystem::is_regular_file(in, ec)) return false;
    std::string error;
    if (engine::LzmaAlone::DecompressFile(in, out, &error)) return true;
    engine::Log::Error(error.empty() ? "cannot decode " + in : error);
    return false;
}

bool Compress::CompressFile(const std::string& in) { return CompressFileLZMA(in, GetCompressFileName(in)); }

bool Compress::CompressFileLZMA(const std::string& in, const std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(in, ec)) return false;
    std::string error;
    if (engine::LzmaAlone::CompressFile(in, out, &error)) return true;
    engine::Log::Error(error.empty() ? "cannot encode " + in : error);
    return false;
}

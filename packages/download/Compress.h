#pragma once
// The ".7z" form of a package bundle on the server: the bundle in the LZMA-alone layout (5 bytes of coder
// properties, the uncompressed size as 8 bytes little endian, then the LZMA stream), fetched as the bundle's
// name + ".7z" and decoded into the bundle file after it arrives.
#include <string>

class Compress {
public:
    static constexpr const char* EXTENSION = ".7z";

    static bool IsCompressFile(const std::string& name);
    static std::string GetCompressFileName(const std::string& name);
    // The name with every ".7z" removed.
    static std::string GetDefaultFileName(const std::string& name);

    // Decodes in into out (by default in without ".7z"). The output is written to a temporary file and
    // renamed over out, so a failed decode leaves out as it was. False, with the reason logged at error level,
    // when in is missing or does not decode.
    static bool DecompressFile(const std::string& in, const std::string& out = {});
    static bool DecompressFileLZMA(const std::string& in, const std::string& out);
    // Encodes in into in + ".7z", or into out.
    static bool CompressFile(const std::string& in);
    static bool CompressFileLZMA(const std::string& in, const std::string& out);
};

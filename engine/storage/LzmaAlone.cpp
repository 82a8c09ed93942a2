/*
 * Converts between plain bytes and LZMA-alone streams: a properties byte, four dictionary size
 * bytes and eight data size bytes, followed by a raw LZMA1 body. The header is written and parsed
 * by hand, and liblzma's raw coders see only the body. Encode and Decode work on Source and Sink
 * functions, so the memory and file calls share them, and both drive their coder through Pump. The
 * file calls write through an AtomicFileWriter and commit only after coding has succeeded, so a
 * failure before that leaves the old output in place.
 */
#include "engine/storage/LzmaAlone.h"

#include "engine/storage/AtomicFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <lzma.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr std::size_t CHUNK = 1 << 16;
// Memory reserved up front for an in-memory decode; past this the output grows as it comes.
constexpr std::size_t MAX_RESERVE = std::size_t{64} << 20;

// Fills the buffer with up to `capacity` bytes; answers the count (0 at the end) or -1 on a read error.
using Source = std::function<long long(unsigned char* buffer, std::size_t capacity)>;
using Sink = std::function<bool(const unsigned char* data, std::size_t size)>;

// The constant false lets a failing function report and return in one statement.
bool SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Releases the coder's memory on every way out. The initialiser makes lzma_end valid even if no
// coder was ever set up.
struct StreamGuard {
    lzma_stream stream = LZMA_STREAM_INIT;
    ~StreamGuard() { lzma_end(&stream); }
};

std::string CodeText(lzma_ret code) {
    switch (code) {
    case LZMA_MEM_ERROR: return "out of memory";
    case LZMA_OPTIONS_ERROR: return "unsupported LZMA options";
    case LZMA_DATA_ERROR: return "corrupt LZMA data";
    case LZMA_BUF_ERROR: return "truncated LZMA data";
    case LZMA_PROG_ERROR: return "invalid LZMA arguments";
    default: return "LZMA error " + std::to_string(static_cast<int>(code));
    }
}

// Reads until `size` bytes came or the source ended; answers the count or -1.
long long ReadFully(const Source& source, unsigned char* buffer, std::size_t size) {
    std::size_t got = 0;
    // A source may deliver less than asked, as read does, so the header can arrive in pieces. An
    // early end gives a short count, which ParseHeader then reports.
    while (got < size) {
        long long n = source(buffer + got, size - got);
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

// Runs an initialised coder over the source into the sink until the coder reports its end.
// `outputLimit` stops a stream of unknown size from growing without bound.
bool Pump(lzma_stream& stream, const Source& source, const Sink& sink, std::uint64_t outputLimit,
          std::string* error) {
    auto input = std::make_unique<unsigned char[]>(CHUNK);
    auto output = std::make_unique<unsigned char[]>(CHUNK);
    bool inputEnded = false;
    std::uint64_t produced = 0;
    stream.next_out = output.get();
    stream.avail_out = CHUNK;
    for (;;) {
        // Refilled only once the coder has used everything, because the new chunk overwrites the
        // same buffer.
        if (stream.avail_in == 0 && !inputEnded) {
            long long n = source(input.get(), CHUNK);
            if (n < 0) return SetError(error, "read error");
            // From here on the coder is called with LZMA_FINISH, which liblzma does not allow to
            // be taken back, and the source is not asked again.
            if (n == 0) inputEnded = true;
            stream.next_in = input.get();
            stream.avail_in = static_cast<std::size_t>(n);
        }
        lzma_ret code = lzma_code(&stream, inputEnded ? LZMA_FINISH : LZMA_RUN);
        std::size_t ready = CHUNK - stream.avail_out;
        // Output is passed on when the buffer is full or the coder has stopped. That includes
        // errors, so the sink may already hold partial data when Pump returns false.
        if (ready > 0 && (stream.avail_out == 0 || code == LZMA_STREAM_END || code != LZMA_OK)) {
            produced += ready;
            // Checked before the sink sees the chunk. With a limit of 100000, the first 65536
            // bytes pass, and a second full chunk raises the total to 131072 and is refused
            // unwritten.
            if (produced > outputLimit) return SetError(error, "decoded data exceeds the size limit");
            if (!sink(output.get(), ready)) return SetError(error, "write error");
            stream.next_out = output.get();
            stream.avail_out = CHUNK;
        }
        if (code == LZMA_STREAM_END) return true;
        // A single call without progress still returns LZMA_OK; liblzma answers LZMA_BUF_ERROR
        // when it happens again, which is what ends the loop on a truncated stream.
        if (code != LZMA_OK) {
            // With all input given and no way forward the stream ended early.
            if (code == LZMA_BUF_ERROR && inputEnded) return SetError(error, "truncated LZMA data");
            return SetError(error, CodeText(code));
        }
    }
}

void PutLittleEndian(unsigned char* p, std::uint64_t value, int bytes) {
    // Lowest byte first: 65536 in four bytes is 00 00 01 00.
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool Encode(const Source& source, std::uint64_t size, const Sink& sink, int preset, std::uint32_t dictionarySize,
            std::string* error) {
    if (preset < 0 || preset > 9) return SetError(error, "preset must be 0..9, got " + std::to_string(preset));
    lzma_options_lzma options{};
    // This liblzma call returns true on failure, unlike the functions around it.
    if (lzma_lzma_preset(&options, static_cast<std::uint32_t>(preset)))
        return SetError(error, "unsupported preset " + std::to_string(preset));
    // Zero keeps the dictionary size of the preset; a smaller value than liblzma accepts is raised
    // to its minimum.
    if (dictionarySize != 0) options.dict_size = std::max<std::uint32_t>(dictionarySize, LZMA_DICT_SIZE_MIN);

    unsigned char header[LzmaAlone::HEADER_SIZE];
    // Packs three small numbers into one byte: lc 3, lp 0 and pb 2 give (2 * 5 + 0) * 9 + 3 = 93.
    // Decode takes it apart in the reverse order.
    header[0] = static_cast<unsigned char>((options.pb * 5 + options.lp) * 9 + options.lc);
    PutLittleEndian(header + 1, options.dict_size, 4);
    // The size goes out before any of the body is read, so the caller must know it beforehand and
    // the source must deliver exactly that much.
    PutLittleEndian(header + 5, size, 8);
    if (!sink(header, sizeof header)) return SetError(error, "write error");

    // The filter entry points at `options` rather than holding a copy, so `options` must live
    // until the coder is initialised. LZMA_VLI_UNKNOWN ends the chain.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    StreamGuard guard;
    lzma_ret code = lzma_raw_encoder(&guard.stream, filters);
    if (code != LZMA_OK) return SetError(error, CodeText(code));
    return Pump(guard.stream, source, sink, UINT64_MAX, error);
}

// What a stream of `streamSize` bytes (header included) can decode to at most.
std::uint64_t DecodableSize(std::uint64_t streamSize) {
    if (streamSize <= LzmaAlone::HEADER_SIZE) return 0;
    std::uint64_t body = streamSize - LzmaAlone::HEADER_SIZE;
    // Dividing first detects a product that would overflow; such a stream gets the largest value
    // instead of a wrapped, small one.
    return body > UINT64_MAX / LzmaAlone::MAX_EXPANSION ? UINT64_MAX : body * LzmaAlone::MAX_EXPANSION;
}

bool ParseHeader(const unsigned char* bytes, std::size_t size, std::uint64_t streamSize, LzmaAlone::Header& header,
                 std::string* error) {
    if (size < LzmaAlone::HEADER_SIZE)
        return SetError(error, "not an LZMA-alone stream: " + std::to_string(size) + " bytes is shorter than its header");
    header.properties = bytes[0];
    header.dictionarySize = 0;
    for (int i = 0; i < 4; ++i) header.dictionarySize |= std::uint32_t{bytes[1 + i]} << (8 * i);
    header.uncompressedSize = 0;
    for (int i = 0; i < 8; ++i) header.uncompressedSize |= std::uint64_t{bytes[5 + i]} << (8 * i);
    // The largest valid byte comes from lc 8, lp 4 and pb 4: (4 * 5 + 4) * 9 + 8 = 224. Anything
    // from 225 up cannot be split into valid parts.
    if (header.properties >= 9 * 5 * 5)
        return SetError(error, "not an LZMA-alone stream: properties byte " + std::to_string(header.properties));
    if (header.uncompressedSize != LzmaAlone::UNKNOWN_SIZE && header.uncompressedSize > LzmaAlone::MAX_DECLARED_SIZE)
        return SetError(error, "declared size " + std::to_string(header.uncompressedSize) + " exceeds the limit");
    // Without a declared size there is less to bound the dictionary by, so such streams have a cap
    // of their own.
    if (header.uncompressedSize == LzmaAlone::UNKNOWN_SIZE && header.dictionarySize > LzmaAlone::MAX_UNSIZED_DICTIONARY)
        return SetError(error, "dictionary of " + std::to_string(header.dictionarySize) + " bytes exceeds the limit");
    // Refuses an impossible size before Decode reports it through onSize, and so before Decompress
    // reserves memory for it.
    if (header.uncompressedSize != LzmaAlone::UNKNOWN_SIZE && header.uncompressedSize > DecodableSize(streamSize))
        return SetError(error, "declared size " + std::to_string(header.uncompressedSize) +
                                   " is more than a stream of " + std::to_string(streamSize) + " bytes can hold");
    return true;
}

bool Decode(const Source& source, std::uint64_t streamSize, const Sink& sink,
            const std::function<void(std::uint64_t)>& onSize, std::string* error) {
    unsigned char bytes[LzmaAlone::HEADER_SIZE];
    // Takes exactly the header from the source, which leaves it at the first body byte for Pump.
    long long got = ReadFully(source, bytes, sizeof bytes);
    if (got < 0) return SetError(error, "read error");
    LzmaAlone::Header header;
    if (!ParseHeader(bytes, static_cast<std::size_t>(got), streamSize, header, error)) return false;

    lzma_options_lzma options{};
    // Undoes the packing in Encode: 93 % 9 gives lc 3, the remaining 10 gives lp 10 % 5 = 0 and pb
    // 10 / 5 = 2.
    unsigned p = header.properties;
    options.lc = p % 9;
    p /= 9;
    options.lp = p % 5;
    options.pb = p / 5;
    // The byte can express sums up to 12, but liblzma supports only those up to LZMA_LCLP_MAX.
    if (options.lc + options.lp > LZMA_LCLP_MAX)
        return SetError(error, "unsupported LZMA properties (lc + lp > " + std::to_string(LZMA_LCLP_MAX) + ")");
    const bool sized = header.uncompressedSize != LzmaAlone::UNKNOWN_SIZE;
    std::uint64_t dictionary = header.dictionarySize;
    // Nothing can refer further back than the data is long, so the size (known, or the most the stream can
    // decode to) bounds the dictionary.
    const std::uint64_t decodable = sized ? header.uncompressedSize : DecodableSize(streamSize);
    dictionary = std::min<std::uint64_t>(dictionary, decodable);
    // A header asking for 64 MiB over 1000 bytes of data is cut to 1000 and then raised to
    // liblzma's minimum of 4096. The cast loses nothing, since the value started as 32 bits.
    options.dict_size = static_cast<std::uint32_t>(std::max<std::uint64_t>(dictionary, LZMA_DICT_SIZE_MIN));
    // The EXT variant is told the size and can stop there without an end marker; a stream of
    // unknown size needs the marker to end.
    lzma_filter filters[2] = {{sized ? LZMA_FILTER_LZMA1EXT : LZMA_FILTER_LZMA1, &options},
                              {LZMA_VLI_UNKNOWN, nullptr}};
    if (sized) {
        // Encoders that know the size may or may not end with a marker; both are accepted.
        options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        lzma_set_ext_size(options, header.uncompressedSize);
    }
    // Called before any output, so that the receiver can reserve space. An unknown size is passed
    // on as UNKNOWN_SIZE.
    if (onSize) onSize(header.uncompressedSize);

    StreamGuard guard;
    lzma_ret code = lzma_raw_decoder(&guard.stream, filters);
    if (code != LZMA_OK) return SetError(error, CodeText(code));
    // For a sized stream this is the declared size itself, as ParseHeader has already held it to
    // the maximum.
    std::uint64_t limit = std::min<std::uint64_t>(decodable, LzmaAlone::MAX_DECLARED_SIZE);
    if (!Pump(guard.stream, source, sink, limit, error)) return false;
    // An accepted end marker can come early, so reaching the stream's end does not by itself prove
    // that all declared bytes came out.
    if (sized && guard.stream.total_out != header.uncompressedSize)
        return SetError(error, "decoded " + std::to_string(guard.stream.total_out) + " bytes, header declares " +
                                   std::to_string(header.uncompressedSize));
    return true;
}

Source MemorySource(std::string_view in) {
    // The position is shared because std::function may be copied, and copies must continue from
    // the same place. The bytes are not copied, so they must outlive the source.
    auto offset = std::make_shared<std::size_t>(0);
    return [in, offset](unsigned char* buffer, std::size_t capacity) -> long long {
        std::size_t n = std::min(capacity, in.size() - *offset);
        std::memcpy(buffer, in.data() + *offset, n);
        *offset += n;
        return static_cast<long long>(n);
    };
}

// Borrows the descriptor: a FileGuard closes it and must outlive the source.
Source FileSource(int fd) {
    return [fd](unsigned char* buffer, std::size_t capacity) -> long long {
        for (;;) {
            ssize_t n = ::read(fd, buffer, capacity);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    };
}

struct FileGuard {
    int fd = -1;
    ~FileGuard() {
        if (fd >= 0) ::close(fd);
    }
};

// The descriptor goes into the caller's guard at once, so the failure paths below need no close of
// their own.
bool OpenInput(const std::filesystem::path& path, FileGuard& file, std::uint64_t& size, std::string* error) {
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) return SetError(error, "cannot open " + path.string() + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return SetError(error, "not a regular file: " + path.string());
    // The size at opening: CompressFile writes it into the header, and DecompressFile uses it to
    // bound what the stream can hold.
    size = static_cast<std::uint64_t>(st.st_size);
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

} // namespace

std::optional<LzmaAlone::Header> LzmaAlone::ReadHeader(std::string_view bytes, std::string* error,
                                                       std::uint64_t streamSize) {
    Header header;
    // The declared size is judged against `streamSize`, not the length of `bytes`, so the first
    // bytes of a longer stream are enough.
    if (!ParseHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), streamSize, header, error))
        return std::nullopt;
    return header;
}

bool LzmaAlone::Compress(std::string_view in, std::string& out, std::string* error, int preset,
                         std::uint32_t dictionarySize) {
    // Cleared before the input is read, so `in` must not be a view into `out`.
    out.clear();
    out.reserve(HEADER_SIZE + in.size() / 2 + 64);
    Sink sink = [&out](const unsigned char* data, std::size_t size) {
        out.append(reinterpret_cast<const char*>(data), size);
        return true;
    };
    return Encode(MemorySource(in), in.size(), sink, preset, dictionarySize, error);
}

bool LzmaAlone::Decompress(std::string_view in, std::string& out, std::string* error) {
    out.clear();
    Sink sink = [&out](const unsigned char* data, std::size_t size) {
        out.append(reinterpret_cast<const char*>(data), size);
        return true;
    };
    auto reserve = [&out](std::uint64_t size) {
        if (size != UNKNOWN_SIZE) out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, MAX_RESERVE)));
    };
    if (Decode(MemorySource(in), in.size(), sink, reserve, error)) return true;
    // Removes what was decoded before the failure, so callers do not see a partial result.
    out.clear();
    return false;
}

bool LzmaAlone::CompressFile(const std::filesystem::path& in, const std::filesystem::path& out, std::string* error,
                             int preset, std::uint32_t dictionarySize) {
    FileGuard input;
    std::uint64_t size = 0;
    if (!OpenInput(in, input, size, error)) return false;
    // Created after the input has been opened, so an unreadable input leaves no temp file or new
    // folder. The returns below rely on its destructor to drop the temp file.
    AtomicFileWriter writer(out);
    if (!writer.Open(error)) return false;
    std::uint64_t consumed = 0;
    // Wraps the file source to count the bytes really read, for the comparison with the promised
    // size.
    Source source = [read = FileSource(input.fd), &consumed](unsigned char* buffer, std::size_t capacity) {
        long long n = read(buffer, capacity);
        if (n > 0) consumed += static_cast<std::uint64_t>(n);
        return n;
    };
    Sink sink = [&writer](const unsigned char* data, std::size_t length) { return writer.Write(data, length); };
    if (!Encode(source, size, sink, preset, dictionarySize, error)) {
        // The writer's text names the file and the system error, so it replaces Pump's plain
        // "write error".
        if (!writer.Error().empty()) SetError(error, writer.Error());
        return false;
    }
    // The header promised the size seen at the start; a file that changed meanwhile would make it a lie.
    if (consumed != size) return SetError(error, in.string() + " changed while it was being compressed");
    return writer.Commit(error);
}

bool LzmaAlone::DecompressFile(const std::filesystem::path& in, const std::filesystem::path& out,
                               std::string* error) {
    FileGuard input;
    std::uint64_t size = 0;
    if (!OpenInput(in, input, size, error)) return false;
    AtomicFileWriter writer(out);
    if (!writer.Open(error)) return false;
    Sink sink = [&writer](const unsigned char* data, std::size_t length) { return writer.Write(data, length); };
    // No size callback is passed, because the output goes to the file chunk by chunk and nothing
    // needs reserving.
    if (!Decode(FileSource(input.fd), size, sink, nullptr, error)) {
        if (!writer.Error().empty()) SetError(error, writer.Error());
        return false;
    }
    // Reached only once the whole stream has decoded and its length has matched, so a damaged
    // input cannot replace an existing output.
    return writer.Commit(error);
}

} // namespace engine

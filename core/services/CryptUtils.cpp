/*
 * Turns texts, byte arrays and file contents into bytes, hands them to the engine's algorithms and
 * formats what comes back. The digest overloads differ only in where the bytes come from and meet
 * in one helper per output format. An empty optional or a false result from the engine becomes an
 * exception on the way out. The Asyn forms instead put a component with a worker on a new scene
 * object, and the result arrives later through the callback. Encrypt and Decrypt sit on top: they
 * choose a cipher by type and carry its bytes as Base64 text.
 */
#include "core/services/CryptUtils.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "core/services/CryptUtilsThreads.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Base64.h"
#include "engine/storage/Cipher.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/LzmaAlone.h"
#include "engine/storage/Md5.h"

namespace {

// The view borrows the vector's storage, so it must not outlive it. A temporary vector lasts until
// the end of the full expression, which is enough for calls such as Encode(View(AESEncrypt(...))).
std::string_view View(const CryptUtils::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

CryptUtils::Bytes ToBytes(std::string_view text) { return CryptUtils::Bytes(text.begin(), text.end()); }

std::string ReadWholeFile(const std::string& path) {
    std::optional<std::string> content = engine::AtomicFile::Read(path);
    // The engine reports failure as an empty optional; throwing here keeps a failed read from
    // being hashed as if it were empty content.
    if (!content) throw std::runtime_error("Could not find file \"" + path + "\"");
    // Dereferencing the optional gives an lvalue, so without the move the whole content would be
    // copied.
    return std::move(*content);
}

std::string Md5Of(std::string_view bytes) { return engine::Md5::Hex(bytes, true); }

// The cast keeps the 32 bits and changes only how they are read: 0xFFFFFFFF becomes -1.
std::int32_t Crc32Of(std::string_view bytes) { return static_cast<std::int32_t>(engine::Crc32::Of(bytes)); }

std::string Crc32Base64Of(std::string_view bytes) {
    std::uint32_t crc = engine::Crc32::Of(bytes);
    // Shifting fixes the byte order whatever the machine's own order is. A CRC of 0x12345678 gives
    // the bytes 78 56 34 12, which is "eFY0Eg==" in Base64.
    const char le[4] = {static_cast<char>(crc & 0xFF), static_cast<char>((crc >> 8) & 0xFF),
                        static_cast<char>((crc >> 16) & 0xFF), static_cast<char>((crc >> 24) & 0xFF)};
    return engine::Base64::Encode(std::string_view(le, 4));
}

// The key and IV as ASCII bytes, checked against the sizes the algorithm takes. The messages never show them.
std::string KeyBytes(const std::string& key, std::initializer_list<std::size_t> sizes) {
    // The size is checked after encoding, so it counts characters, not UTF-8 bytes: a character
    // outside ASCII has become a single "?" by then.
    std::string bytes = core::text::Encode(key, TextEncoding::ASCII);
    for (std::size_t s : sizes)
        if (bytes.size() == s) return bytes;
    throw std::invalid_argument("Specified key is not a valid size for this algorithm (" +
                                std::to_string(bytes.size()) + " bytes).");
}

// The size is the cipher's block size: callers pass 8 for Triple DES and 16 for AES.
std::string IvBytes(const std::string& iv, std::size_t size) {
    std::string bytes = core::text::Encode(iv, TextEncoding::ASCII);
    if (bytes.size() != size)
        throw std::invalid_argument("Specified initialization vector (IV) does not match the block size for this "
                                    "algorithm (" + std::to_string(bytes.size()) + " bytes, " +
                                    std::to_string(size) + " expected).");
    return bytes;
}

// The error text is taken by reference on purpose. Callers pass it beside the cipher call that
// fills it, and the reference shows the final text whichever argument is evaluated first.
CryptUtils::Bytes Checked(std::optional<std::string> result, const std::string& error, const char* what) {
    if (!result) throw std::runtime_error(std::string(what) + ": " + error);
    return ToBytes(*result);
}

std::string FromBase64(const std::string& text) {
    std::optional<std::string> bytes = engine::Base64::Decode(text);
    // Malformed text stops here, before the key and IV are checked or any decryption starts.
    if (!bytes) throw std::invalid_argument("The input is not a valid Base-64 string.");
    return std::move(*bytes);
}

std::string ToText(const CryptUtils::Bytes& bytes) { return std::string(View(bytes)); }

engine::SceneObject* NewWorkerObject(const char* name) {
    // Without a running engine nothing would drive the component's Start and Update, so the job
    // would never run or report. Throwing tells the caller at once.
    if (!engine::Runtime::Current()) throw std::logic_error(std::string(name) + " needs a running engine");
    engine::SceneObject* object = engine::SceneObject::Create(name);
    // A scene change must not lose a job that is still running.
    engine::SceneObject::DontDestroyOnLoad(object);
    return object;
}

void StartLzmaJob(CryptUtils::LZMAThread::Operation operation, const std::string& inPath,
                  const std::string& outPath, const std::string& key, CryptUtils::Callback onFinished) {
    engine::SceneObject* object = NewWorkerObject("__LZMAThread__");
    auto* component = object->AddComponent<CryptUtils::LZMAThread>();
    // The fields are filled after AddComponent, so the code needs Start to run later than this
    // function. LZMAThread::Start does nothing when mThread is still null, and it copies the paths
    // and the operation when it runs.
    component->mName = key;
    component->mThread = std::make_shared<CryptUtilsWorker>();
    component->onFinished = std::move(onFinished);
    // The order matters: the job reads index 0 as input and index 1 as output.
    component->mFilePaths = {inPath, outPath};
    component->operation = operation;
}

} // namespace

// ---- MD5 ----

std::string CryptUtils::Md5(const Bytes& bytes) { return Md5Of(View(bytes)); }

std::string CryptUtils::Md5(const std::string& text, TextEncoding encoding) {
    // The encoding changes the digest because it changes the bytes: "A" is hashed as 41 in UTF-8
    // but as 41 00 in Unicode.
    return Md5Of(core::text::Encode(text, encoding));
}

std::string CryptUtils::Md5(const std::string& text) { return Md5Of(text); }

std::string CryptUtils::Md5FromFile(const std::string& path) { return Md5Of(ReadWholeFile(path)); }

void CryptUtils::Md5Asyn(Bytes bytes, Callback onFinished) {
    engine::SceneObject* object = NewWorkerObject("__MD5Thread__");
    auto* component = object->AddComponent<MD5Thread>();
    component->thread = std::make_shared<CryptUtilsWorker>();
    component->onFinished = std::move(onFinished);
    // The bytes are moved into the component, so a large buffer is not copied again on its way to
    // the worker.
    component->bytes = std::move(bytes);
}

void CryptUtils::Md5FromFileAsyn(const std::string& path, Callback onFinished) {
    // A failed read throws to the caller here, before any scene object exists; only failures of
    // the hashing itself are logged later.
    Md5Asyn(ToBytes(ReadWholeFile(path)), std::move(onFinished));
}

// ---- CRC-32 ----

std::int32_t CryptUtils::CRC32(const Bytes& bytes) { return Crc32Of(View(bytes)); }

std::int32_t CryptUtils::CRC32(const std::string& text, TextEncoding encoding) {
    return Crc32Of(core::text::Encode(text, encoding));
}

std::int32_t CryptUtils::CRC32(const std::string& text) { return Crc32Of(text); }

std::int32_t CryptUtils::CRC32FromFile(const std::string& path) { return Crc32Of(ReadWholeFile(path)); }

std::string CryptUtils::CRC32Base64(const Bytes& bytes) { return Crc32Base64Of(View(bytes)); }

std::string CryptUtils::CRC32Base64(const std::string& text) { return Crc32Base64Of(text); }

std::string CryptUtils::CRC32Base64(const std::string& text, TextEncoding encoding) {
    return Crc32Base64Of(core::text::Encode(text, encoding));
}

std::string CryptUtils::CRC32Base64FromFile(const std::string& path) { return Crc32Base64Of(ReadWholeFile(path)); }

// ---- LZMA ----

void CryptUtils::CompressFileLZMA(const std::string& inPath, const std::string& outPath) {
    std::string error;
    // The engine fills the error text only for the message; the returned false decides the
    // failure.
    if (!engine::LzmaAlone::CompressFile(inPath, outPath, &error))
        throw std::runtime_error("LZMA compression of \"" + inPath + "\" failed: " + error);
}

void CryptUtils::DecompressFileLZMA(const std::string& inPath, const std::string& outPath) {
    std::string error;
    if (!engine::LzmaAlone::DecompressFile(inPath, outPath, &error))
        throw std::runtime_error("LZMA decompression of \"" + inPath + "\" failed: " + error);
}

void CryptUtils::CompressFileLZMAAsyn(const std::string& inPath, const std::string& outPath, const std::string& key,
                                      Callback onFinished) {
    // The key is no cipher key here: it is kept as mName and handed back to the callback, so one
    // callback can tell several jobs apart.
    StartLzmaJob(LZMAThread::Operation::Compress, inPath, outPath, key, std::move(onFinished));
}

void CryptUtils::DecompressFileLZMAAsyn(const std::string& inPath, const std::string& outPath,
                                        const std::string& key, Callback onFinished) {
    StartLzmaJob(LZMAThread::Operation::Decompress, inPath, outPath, key, std::move(onFinished));
}

// Looks only at the first four bytes and does not try to decompress. They are the property byte
// and the low three bytes of the little-endian dictionary size: 4 MiB is 0x00400000, stored as 00
// 00 40 00. A file with an 8 MiB dictionary starts 5D 00 00 80 and gives false.
bool CryptUtils::IsLZMACompressFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Could not find file \"" + path + "\"");
    unsigned char head[4] = {};
    in.read(reinterpret_cast<char*>(head), 4);
    // A short read sets the stream's fail state without throwing, so the count tells whether all
    // four bytes arrived.
    if (in.gcount() < 4) return false;
    return head[0] == 0x5D && head[1] == 0x00 && head[2] == 0x00 && head[3] == 0x40;
}

// ---- ciphers ----

CryptUtils::Bytes CryptUtils::TripleDESEncrypt(const Bytes& bytes, const std::string& key, const std::string& iv) {
    // Key and IV are checked before the cipher runs, key first, so when both have a wrong size the
    // exception is about the key.
    std::string k = KeyBytes(key, {16, 24});
    std::string v = IvBytes(iv, 8);
    std::string error;
    return Checked(engine::Cipher::TripleDesEncrypt(View(bytes), k, v, &error), error, "Triple DES encryption failed");
}

CryptUtils::Bytes CryptUtils::TripleDESDecrypt(const Bytes& bytes, const std::string& key, const std::string& iv) {
    std::string k = KeyBytes(key, {16, 24});
    std::string v = IvBytes(iv, 8);
    std::string error;
    return Checked(engine::Cipher::TripleDesDecrypt(View(bytes), k, v, &error), error, "Triple DES decryption failed");
}

CryptUtils::Bytes CryptUtils::AESEncrypt(const Bytes& bytes, const std::string& key, const std::string& iv) {
    // AES takes three key sizes, but its block is 16 bytes for all of them, so the IV size does
    // not follow the key size.
    std::string k = KeyBytes(key, {16, 24, 32});
    std::string v = IvBytes(iv, 16);
    std::string error;
    return Checked(engine::Cipher::AesEncrypt(View(bytes), k, v, &error), error, "AES encryption failed");
}

CryptUtils::Bytes CryptUtils::AESDecrypt(const Bytes& bytes, const std::string& key, const std::string& iv) {
    std::string k = KeyBytes(key, {16, 24, 32});
    std::string v = IvBytes(iv, 16);
    std::string error;
    return Checked(engine::Cipher::AesDecrypt(View(bytes), k, v, &error), error, "AES decryption failed");
}

std::string CryptUtils::EncryptC(const std::string& content, const std::string& key, const std::string& iv) {
    // Padding fills the last block, and Base64 then grows the result by a third: 5 bytes of
    // content become one 8-byte block and 12 characters of text.
    return engine::Base64::Encode(View(TripleDESEncrypt(ToBytes(content), key, iv)));
}

std::string CryptUtils::DecryptC(const std::string& content, const std::string& key, const std::string& iv) {
    // Undoes EncryptC in reverse order, Base64 first and then the cipher, and needs the same key
    // and IV. The decrypted bytes are returned as they are, with no check that they form UTF-8.
    return ToText(TripleDESDecrypt(ToBytes(FromBase64(content)), key, iv));
}

std::string CryptUtils::EncryptT(const std::string& content, const std::string& key, const std::string& iv) {
    // With 16-byte blocks, 5 bytes of content become 16 bytes and 24 characters. Content of
    // exactly 16 bytes gets a whole extra block of padding and becomes 32 bytes.
    return engine::Base64::Encode(View(AESEncrypt(ToBytes(content), key, iv)));
}

std::string CryptUtils::DecryptT(const std::string& content, const std::string& key, const std::string& iv) {
    return ToText(AESDecrypt(ToBytes(FromBase64(content)), key, iv));
}

std::string CryptUtils::Encrypt(const std::string& content, const std::string& key, const std::string& iv,
                                EncryptType type) {
    switch (type) {
    case EncryptType::C: return EncryptC(content, key, iv);
    case EncryptType::T: return EncryptT(content, key, iv);
    case EncryptType::N: return content;
    }
    // Reached for values outside the three names, which ParseEncryptType can produce from a number
    // such as "7".
    return "";
}

std::string CryptUtils::Decrypt(const std::string& content, const std::string& key, const std::string& iv,
                                EncryptType type) {
    switch (type) {
    case EncryptType::C: return DecryptC(content, key, iv);
    case EncryptType::T: return DecryptT(content, key, iv);
    case EncryptType::N: return content;
    }
    return "";
}

std::string CryptUtils::Encrypt(const std::string& content, const std::string& key, const std::string& iv,
                                const std::string& typeName) {
    return Encrypt(content, key, iv, ParseEncryptType(typeName));
}

std::string CryptUtils::Decrypt(const std::string& content, const std::string& key, const std::string& iv,
                                const std::string& typeName) {
    return Decrypt(content, key, iv, ParseEncryptType(typeName));
}

// Blanks and tabs around the name are ignored and case counts: " T " and "2" both give T, while
// "t" throws.
EncryptType CryptUtils::ParseEncryptType(const std::string& typeName) {
    std::size_t begin = typeName.find_first_not_of(" \t");
    std::size_t end = typeName.find_last_not_of(" \t");
    // A text that is empty or all blanks has no first position, and substr would throw
    // std::out_of_range for npos. The empty name falls through to the exception at the end
    // instead.
    std::string name = begin == std::string::npos ? std::string() : typeName.substr(begin, end - begin + 1);
    if (name == "C") return EncryptType::C;
    if (name == "T") return EncryptType::T;
    if (name == "N") return EncryptType::N;
    int number = 0;
    const char* first = name.data();
    const char* last = name.data() + name.size();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over: "+3"
    // gives N.
    if (!name.empty() && name[0] == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, number);
    // The whole name must be used up, so "2x" fails, and a number too large for int fails through
    // ec. A number that fits is cast without checking that it names a type.
    if (!name.empty() && ec == std::errc() && ptr == last) return static_cast<EncryptType>(number);
    throw std::invalid_argument("Requested value '" + typeName + "' was not found in EncryptType.");
}

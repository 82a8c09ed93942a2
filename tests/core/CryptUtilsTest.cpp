// Digests, CRC, LZMA files, the ciphers and the background jobs of CryptUtils.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/services/CryptUtils.h"
#include "core/services/CryptUtilsThreads.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitLimit.h"

namespace fs = std::filesystem;

namespace {

CryptUtils::Bytes Bytes(const std::string& text) { return CryptUtils::Bytes(text.begin(), text.end()); }

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "cryptutils-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string Write(const std::string& name, const std::string& content) const {
        fs::path file = path / name;
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path path;
};

TEST(CryptUtilsTest, Md5IsUpperCaseHexadecimalOverTheChosenBytes) {
    struct Case {
        std::string text;
        TextEncoding encoding;
        const char* digest;
    };
    const Case cases[] = {
        {"", TextEncoding::UTF8, "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", TextEncoding::UTF8, "900150983CD24FB0D6963F7D28E17F72"},
        {"\xC3\xA9", TextEncoding::UTF8, "66DDCD97CFDEABB2F6FB8A999B4BC76F"},
        {"\xC3\xA9", TextEncoding::ASCII, "D1457B72C3FB323A2671125AEF3EAB5D"},   // hashed as "?"
        {"\xC3\xA9", TextEncoding::Unicode, "ED71E8FFD3D8C47C1A2E22C53CD384AA"}, // E9 00
    };
    for (const Case& c : cases) EXPECT_EQ(CryptUtils::Md5(c.text, c.encoding), c.digest) << c.text;
    EXPECT_EQ(CryptUtils::Md5(std::string("abc")), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(CryptUtils::Md5(Bytes("abc")), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(CryptUtilsTest, Crc32IsSignedAndItsBase64IsLittleEndian) {
    EXPECT_EQ(CryptUtils::CRC32(Bytes("123456789")), -873187034); // 0xCBF43926
    EXPECT_EQ(CryptUtils::CRC32(std::string("123456789")), -873187034);
    EXPECT_EQ(CryptUtils::CRC32Base64(Bytes("123456789")), "Jjn0yw==");
    EXPECT_EQ(CryptUtils::CRC32Base64(std::string("123456789"), TextEncoding::UTF8), "Jjn0yw==");
    EXPECT_EQ(CryptUtils::CRC32(CryptUtils::Bytes{}), 0);
    EXPECT_EQ(CryptUtils::CRC32(std::string("a")), -390611389); // 0xE8B7BE43, also from 2^31 up

    // The table is the standard one, and a plain table-driven loop over it gives the same CRC.
    EXPECT_EQ(CryptUtils::crcTable[1], 0x77073096u);
    EXPECT_EQ(CryptUtils::crcTable[255], 0x2D02EF8Du);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : std::string("The quick brown fox"))
        crc = CryptUtils::crcTable[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
    EXPECT_EQ(static_cast<std::int32_t>(~crc), CryptUtils::CRC32(std::string("The quick brown fox")));
}

TEST(CryptUtilsTest, FileFormsReadTheWholeFileAndRefuseAMissingOne) {
    TempFolder folder;
    std::string file = folder.Write("check.txt", "123456789");
    EXPECT_EQ(CryptUtils::Md5FromFile(file), CryptUtils::Md5(std::string("123456789")));
    EXPECT_EQ(CryptUtils::CRC32FromFile(file), -873187034);
    EXPECT_EQ(CryptUtils::CRC32Base64FromFile(file), "Jjn0yw==");

    const std::string missing = folder.File("missing.bin");
    EXPECT_THROW(CryptUtils::Md5FromFile(missing), std::runtime_error);
    EXPECT_THROW(CryptUtils::CRC32FromFile(missing), std::runtime_error);
    EXPECT_THROW(CryptUtils::IsLZMACompressFile(missing), std::runtime_error);
}

TEST(CryptUtilsTest, LzmaFilesRoundTripAndAreRecognised) {
    TempFolder folder;
    std::string content;
    for (int i = 0; i < 2000; ++i) content += "line " + std::to_string(i % 17) + "\n";
    std::string plain = folder.Write("plain.txt", content);
    std::string packed = folder.File("packed.lzma");
    std::string unpacked = folder.File("unpacked.txt");

    CryptUtils::CompressFileLZMA(plain, packed);
    std::string header = TempFolder::Read(packed).substr(0, 13);
    EXPECT_EQ(header.substr(0, 5), std::string("\x5D\x00\x00\x40\x00", 5));
    std::uint64_t declared = 0;
    for (int i = 0; i < 8; ++i)
        declared |= static_cast<std::uint64_t>(static_cast<unsigned char>(header[5 + i])) << (8 * i);
    EXPECT_EQ(declared, content.size());
    EXPECT_TRUE(CryptUtils::IsLZMACompressFile(packed));
    EXPECT_FALSE(CryptUtils::IsLZMACompressFile(plain));
    EXPECT_FALSE(CryptUtils::IsLZMACompressFile(folder.Write("short.bin", std::string("\x5D\x00\x00", 3))));

    CryptUtils::DecompressFileLZMA(packed, unpacked);
    EXPECT_EQ(TempFolder::Read(unpacked), content);

    // Damaged input fails and leaves the earlier output as it was.
    std::string damaged = folder.Write("damaged.lzma", TempFolder::Read(packed).substr(0, 40));
    EXPECT_THROW(CryptUtils::DecompressFileLZMA(damaged, unpacked), std::runtime_error);
    EXPECT_EQ(TempFolder::Read(unpacked), content);
}

TEST(CryptUtilsTest, CiphersMatchTheStandardAlgorithms) {
    const std::string aesKey = "0123456789abcdef", aesIv = "fedcba9876543210";
    const std::string desKey = "0123456789abcdefghijklmn", desIv = "12345678";
    EXPECT_EQ(CryptUtils::EncryptT("hello, world", aesKey, aesIv), "1Z8LI9reXwpkGaHEuEVYEQ==");
    EXPECT_EQ(CryptUtils::EncryptC("hello, world", desKey, desIv), "Wb2WiJFlWpDN5tZ+RLCOyw==");
    EXPECT_EQ(CryptUtils::DecryptT("1Z8LI9reXwpkGaHEuEVYEQ==", aesKey, aesIv), "hello, world");
    EXPECT_EQ(CryptUtils::DecryptC("Wb2WiJFlWpDN5tZ+RLCOyw==", desKey, desIv), "hello, world");

    const std::string text = "caf\xC3\xA9 \xE2\x9C\x93";
    EXPECT_EQ(CryptUtils::Decrypt(CryptUtils::Encrypt(text, aesKey, aesIv, EncryptType::T), aesKey, aesIv, "T"), text);
    EXPECT_EQ(CryptUtils::Decrypt(CryptUtils::Encrypt(text, desKey, desIv, "C"), desKey, desIv, EncryptType::C), text);
    EXPECT_EQ(CryptUtils::Encrypt(text, "", "", EncryptType::N), text);
    EXPECT_EQ(CryptUtils::Decrypt(text, "", "", "N"), text);
    EXPECT_EQ(CryptUtils::Encrypt(text, aesKey, aesIv, static_cast<EncryptType>(7)), "");
    EXPECT_EQ(CryptUtils::Encrypt(text, aesKey, aesIv, "7"), "");
    EXPECT_EQ(CryptUtils::Encrypt(text, aesKey, aesIv, "2"), CryptUtils::EncryptT(text, aesKey, aesIv));
    EXPECT_THROW(CryptUtils::Encrypt(text, aesKey, aesIv, "AES"), std::invalid_argument);

    // A 16-byte Triple DES key is K1 K2 K1; AES takes 24 and 32 bytes as well.
    const std::string k16 = desKey.substr(0, 16);
    EXPECT_EQ(CryptUtils::EncryptC(text, k16, desIv), CryptUtils::EncryptC(text, k16 + desKey.substr(0, 8), desIv));
    for (const std::string& key : {std::string(24, 'k'), std::string(32, 'k')})
        EXPECT_EQ(CryptUtils::DecryptT(CryptUtils::EncryptT(text, key, aesIv), key, aesIv), text);
}

TEST(CryptUtilsTest, CiphersCheckKeyAndIvSizesBeforeUseAndNeverShowThem) {
    const std::string secret = "sEcReT-kEy-7";
    struct Case {
        std::function<void()> call;
        const char* what;
    };
    const CryptUtils::Bytes data = Bytes("data");
    const Case cases[] = {
        {[&] { CryptUtils::TripleDESEncrypt(data, secret, "12345678"); }, "3DES key of 12"},
        {[&] { CryptUtils::TripleDESDecrypt(data, std::string(24, 'k'), "1234567"); }, "3DES IV of 7"},
        {[&] { CryptUtils::AESEncrypt(data, secret, "0123456789abcdef"); }, "AES key of 12"},
        {[&] { CryptUtils::AESDecrypt(data, std::string(16, 'k'), secret); }, "AES IV of 12"},
        {[&] { CryptUtils::EncryptT("x", "", ""); }, "empty key"},
        // Non-ASCII characters count as one "?" byte each, as the key's ASCII form has them.
        {[&] { CryptUtils::EncryptT("x", std::string(15, 'k') + "\xC3\xA9\xC3\xA9", std::string(16, 'v')); },
         "AES key of 17"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << c.what;
        }
    }

    const std::string key = std::string(16, 'k'), iv = std::string(16, 'v');
    std::string sealed = CryptUtils::EncryptT("message", key, iv);
    EXPECT_THROW(CryptUtils::DecryptT(sealed, std::string(16, 'w'), iv), std::runtime_error); // wrong key
    EXPECT_THROW(CryptUtils::DecryptT("not base64!", key, iv), std::invalid_argument);
    EXPECT_THROW(CryptUtils::DecryptT("", key, iv), std::runtime_error);
}

// Background jobs compute on pool threads and report from a scene object once per frame.
class CryptUtilsAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
    }

    // Steps frames until the condition holds; the jobs run on real threads, so the wait is bounded in real time.
    bool StepUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            rt.Step(1.0f / 60);
            std::this_thread::yield();
        }
        return true;
    }
    // Live job objects of a kind, by name.
    template <class Job>
    int Count(const std::string& name) {
        int n = 0;
        for (Job* job : engine::SceneObject::FindObjectsOfType<Job>(true))
            if (job->gameObject()->name == name) ++n;
        return n;
    }

    engine::Runtime rt;
    test_support::LogCapture log;
};

TEST_F(CryptUtilsAsyncTest, OverlappingMd5RunsEachDeliverTheirOwnDigestOnTheMainThread) {
    std::map<std::string, std::string> digests;
    const auto mainThread = std::this_thread::get_id();
    bool onMainThread = true;
    for (const std::string text : {"one", "two", "three"}) {
        CryptUtils::Md5Asyn(Bytes(text), [&, text](const std::string& digest) {
            onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
            digests[text] = digest;
        });
    }
    TempFolder folder;
    CryptUtils::Md5FromFileAsyn(folder.Write("f.txt", "four"), [&](const std::string& d) { digests["four"] = d; });
    EXPECT_EQ(Count<CryptUtils::MD5Thread>("__MD5Thread__"), 4);
    ASSERT_TRUE(StepUntil([&] { return digests.size() == 4; }));
    EXPECT_TRUE(onMainThread);
    for (const auto& [text, digest] : digests) EXPECT_EQ(digest, CryptUtils::Md5(text)) << text;
    rt.Step(1.0f / 60);
    EXPECT_EQ(Count<CryptUtils::MD5Thread>("__MD5Thread__"), 0);
    EXPECT_THROW(CryptUtils::Md5FromFileAsyn(folder.File("missing"), nullptr), std::runtime_error);
}

TEST_F(CryptUtilsAsyncTest, LzmaJobsHandBackTheKeyOrLogTheirFailure) {
    TempFolder folder;
    std::string plain = folder.Write("plain.txt", std::string(5000, 'z'));
    std::string packed = folder.File("packed.lzma");
    std::string unpacked = folder.File("unpacked.txt");
    std::vector<std::string> keys;
    CryptUtils::CompressFileLZMAAsyn(plain, packed, "pack", [&](const std::string& key) {
        keys.push_back(key);
        CryptUtils::DecompressFileLZMAAsyn(packed, unpacked, "unpack",
                                           [&](const std::string& k) { keys.push_back(k); });
    });
    EXPECT_EQ(Count<CryptUtils::LZMAThread>("__LZMAThread__"), 1);
    ASSERT_TRUE(StepUntil([&] { return keys.size() == 2; }));
    EXPECT_EQ(keys, (std::vector<std::string>{"pack", "unpack"}));
    EXPECT_EQ(TempFolder::Read(unpacked), std::string(5000, 'z'));

    bool called = false;
    CryptUtils::DecompressFileLZMAAsyn(folder.File("missing.lzma"), unpacked, "x",
                                       [&](const std::string&) { called = true; });
    ASSERT_TRUE(StepUntil([&] { return Count<CryptUtils::LZMAThread>("__LZMAThread__") == 0; }));
    EXPECT_FALSE(called);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("LZMA in the background failed"), std::string::npos);
}

} // namespace

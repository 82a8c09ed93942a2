/*
 * Checks AES and triple DES in CBC mode with PKCS#7 padding, and Base64, against published vectors
 * and by round trips. Hex helpers turn the vectors into bytes and the results back into text. The
 * cipher calls return an optional: success is compared with the expected bytes, while refused
 * input must give no value and, where a message is asked for, fill it in. The tests share only
 * constant vectors, so their order does not matter.
 */
#include "engine/storage/Base64.h"
#include "engine/storage/Cipher.h"

#include <gtest/gtest.h>

using engine::Base64;
using engine::Cipher;

namespace {

// Reads two digits per byte, so "2b7e" becomes 0x2b, 0x7e. An odd last digit is dropped, and
// std::stoi throws if a pair does not start with a hex digit.
std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string ToHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // Unsigned bytes keep the index between 0 and 15; a signed 0xa8 would shift to a negative one.
    // Here it gives "a8".
    for (unsigned char b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

// NIST SP 800-38A, F.2: the four-block CBC example for each AES key size.
const std::string SP800_38A_PLAIN = FromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const std::string SP800_38A_IV = FromHex("000102030405060708090a0b0c0d0e0f");

} // namespace

TEST(CipherTest, AesMatchesNistCbcVectors) {
    // Keys of 32, 48 and 64 hex digits are 16, 24 and 32 bytes, which select AES-128, AES-192 and
    // AES-256.
    struct Case {
        const char* key;
        const char* cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = FromHex(c.key);
        auto encrypted = Cipher::AesEncrypt(SP800_38A_PLAIN, key, SP800_38A_IV);
        ASSERT_TRUE(encrypted);
        // The vector's four blocks, then one whole block of PKCS#7 padding.
        ASSERT_EQ(encrypted->size(), 80u);
        // In CBC a block depends only on the blocks before it, so the added padding block leaves
        // the first 64 bytes equal to the vector.
        EXPECT_EQ(ToHex(encrypted->substr(0, 64)), c.cipher);
        EXPECT_EQ(Cipher::AesDecrypt(*encrypted, key, SP800_38A_IV), SP800_38A_PLAIN);
    }
}

TEST(CipherTest, TripleDesMatchesKnownBlocks) {
    // NIST SP 800-67 example key and text; with a zero IV the first CBC block is the plain block cipher's.
    const std::string key = FromHex("0123456789abcdef23456789abcdef01456789abcdef0123");
    const std::string iv(8, '\0');
    // The odd spelling belongs to the vector: it falls in the first block, whose cipher text is
    // checked below. The text is 24 bytes long, and a full padding block makes it 32.
    const std::string plain = "The qufck brown fox jump";
    auto encrypted = Cipher::TripleDesEncrypt(plain, key, iv);
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(encrypted->size(), 32u);
    EXPECT_EQ(ToHex(encrypted->substr(0, 8)), "a826fd8ce53b855f");
    EXPECT_EQ(Cipher::TripleDesDecrypt(*encrypted, key, iv), plain);

    // Three equal keys make single DES: the textbook example.
    const std::string des = FromHex("133457799bbcdff1");
    // Triple DES encrypts, decrypts and encrypts again; with equal keys the first two steps cancel
    // out and one encryption remains.
    auto single = Cipher::TripleDesEncrypt(FromHex("0123456789abcdef"), des + des + des, iv);
    ASSERT_TRUE(single);
    EXPECT_EQ(ToHex(single->substr(0, 8)), "85e813540f0ab405");

    // A 16-byte key means K1 K2 K1.
    const std::string twoKeys = key.substr(0, 16);
    EXPECT_EQ(Cipher::TripleDesEncrypt(plain, twoKeys, iv), Cipher::TripleDesEncrypt(plain, twoKeys + key.substr(0, 8), iv));
}

TEST(CipherTest, RoundTripsAllLengthsAroundTheBlockSize) {
    const std::string aesKey(32, 'k'), aesIv(16, 'i'), desKey = "24-byte-key-for-3des-ok!", desIv = "8byteiv!";
    // 0 to 33 covers the empty text and the lengths just below, at and just above one and two AES
    // blocks, and several DES blocks as well.
    for (std::size_t size = 0; size <= 33; ++size) {
        const std::string plain(size, static_cast<char>('a' + size % 26));
        auto aes = Cipher::AesEncrypt(plain, aesKey, aesIv);
        ASSERT_TRUE(aes);
        // Padding is always added, even to whole blocks: 15 bytes give 16, but 16 give 32.
        EXPECT_EQ(aes->size(), (size / 16 + 1) * 16);
        EXPECT_EQ(Cipher::AesDecrypt(*aes, aesKey, aesIv), plain);
        auto des = Cipher::TripleDesEncrypt(plain, desKey, desIv);
        ASSERT_TRUE(des);
        EXPECT_EQ(Cipher::TripleDesDecrypt(*des, desKey, desIv), plain);
    }
}

TEST(CipherTest, WrongKeyOrIvLengthsAreRefused) {
    // Each case spoils one length and keeps the other valid. A single 8-byte DES key is refused
    // too; only 16 or 24 bytes make a triple DES key.
    struct Case {
        bool aes;
        std::size_t key;
        std::size_t iv;
    } cases[] = {{true, 15, 16}, {true, 0, 16}, {true, 33, 16}, {true, 16, 8}, {true, 16, 0},
                 {false, 8, 8},  {false, 23, 8}, {false, 32, 8}, {false, 24, 16}, {false, 24, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.aes ? "AES" : "3DES") << " key " << c.key << " iv " << c.iv);
        const std::string key(c.key, 'k'), iv(c.iv, 'i');
        std::string error;
        auto result = c.aes ? Cipher::AesEncrypt("text", key, iv, &error) : Cipher::TripleDesEncrypt("text", key, iv, &error);
        EXPECT_FALSE(result.has_value());
        EXPECT_FALSE(error.empty());
        // Emptied so that the decrypt call has to set a message of its own.
        error.clear();
        // 16 bytes are whole blocks for both ciphers, so the input's length cannot be the cause of
        // the refusal.
        auto back = c.aes ? Cipher::AesDecrypt(std::string(16, 'x'), key, iv, &error)
                          : Cipher::TripleDesDecrypt(std::string(16, 'x'), key, iv, &error);
        EXPECT_FALSE(back.has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(CipherTest, TamperedOrMisshapenCipherTextIsRefused) {
    const std::string key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    std::string sealed = *Cipher::AesEncrypt(SP800_38A_PLAIN, key, SP800_38A_IV);
    // The last block decrypts to sixteen 0x10 padding bytes; flipping a bit in the block before it turns the
    // final one into 0x11, which no valid padding has.
    std::string tampered = sealed;
    // Byte 63 ends the fourth block, and CBC XORs it into the last byte of the fifth: 0x10 ^ 0x01
    // = 0x11.
    tampered[63] = static_cast<char>(tampered[63] ^ 0x01);
    // 79 bytes are not whole blocks. The 64-byte case is subtler: the plain text happens to end in
    // 0x10, which claims 16 padding bytes, but the byte before it is 0x37. A check of the last
    // byte alone would accept it.
    const std::string cases[] = {tampered, sealed.substr(0, 79), "", sealed.substr(0, 64) /* padding block gone */};
    for (const std::string& input : cases) {
        SCOPED_TRACE(input.size());
        std::string error;
        EXPECT_FALSE(Cipher::AesDecrypt(input, key, SP800_38A_IV, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // A wrong key is not required to fail, because random bytes can end in valid padding by
    // chance; the result just must not be the plain text.
    EXPECT_FALSE(Cipher::AesDecrypt(sealed, FromHex("000102030405060708090a0b0c0d0e0f"), SP800_38A_IV, &error) ==
                 SP800_38A_PLAIN);
}

TEST(Base64Test, EncodesAndDecodesRfcVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::Encode(plain), encoded);
        EXPECT_EQ(Base64::Decode(encoded), plain);
    }
    // The CRC-32 of "123456789" (0xCBF43926), least significant byte first.
    EXPECT_EQ(Base64::Encode(std::string("\x26\x39\xf4\xcb", 4)), "Jjn0yw==");
    std::string all;
    // Every byte value takes part, zero included; 256 is not a multiple of 3, so the end is padded
    // too.
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
    // Line breaks inside the text are skipped when decoding.
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy"), "foobar");
}

TEST(Base64Test, DecodeRefusesBadInput) {
    // Among these are lengths that are not a multiple of 4, padding at the start or in the middle,
    // data after padding, the URL alphabet's "_" and "-", and bytes outside ASCII. "Z===" holds
    // one digit, whose 6 bits cannot fill a byte.
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "=Zm9", "Zm=v", "Zg==Zg==", "Zg=", "Zm9vYmFy=", "Zm9v_-", "\xc3\xa9"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Base64::Decode(bad).has_value());
    }
}

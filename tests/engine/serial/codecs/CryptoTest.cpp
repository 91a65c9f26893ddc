/*
 * Compares the cryptographic and text codecs with published vectors and hand-made edge cases.
 * Helpers turn hex or text into byte vectors, which then pass through an encoder and back through
 * its decoder. Round trips alone would miss an error made the same way on both sides, so fixed
 * answers accompany them where they exist. Bad input has to end in a CodecError. Random sources
 * have no fixed answer and are checked for format, range and distinct results.
 */
#include "engine/serial/Aes256Cbc.h"
#include "engine/serial/Base64.h"
#include "engine/serial/CodecError.h"
#include "engine/serial/Guid.h"
#include "engine/serial/SecureRandom.h"
#include "engine/serial/Sha256.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace engine::serial {
namespace {

// Reads two digits per byte, so "0a1" gives the single byte 0x0a and the odd last digit is
// ignored. A pair that does not start with a hex digit makes stoi throw.
std::vector<uint8_t> FromHex(std::string_view hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt.
const std::vector<uint8_t> NistKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::vector<uint8_t> NistIv = FromHex("000102030405060708090a0b0c0d0e0f");
const std::vector<uint8_t> NistPlain = FromHex("6bc1bee22e409f96e93d7e117393172a"
                                               "ae2d8a571e03ac9c9eb76fac45af8e51"
                                               "30c81c46a35ce411e5fbc1191a0a52ef"
                                               "f69f2445df4f9b17ad2b417be66c3710");
const std::vector<uint8_t> NistCipher = FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                                                "9cfc4e967edb808d679f777bc6702c7d"
                                                "39f23369a9d9bacfa530e26304231461"
                                                "b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(Aes256CbcTest, KnownAnswerVector)
{
    const std::vector<uint8_t> cipher = Aes256Cbc::Encrypt(NistKey, NistIv, NistPlain);
    // Whole blocks of plain text get one full block of padding after the vector's four.
    ASSERT_EQ(cipher.size(), NistCipher.size() + 16);
    EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 64), NistCipher);
    // Decrypting all 80 bytes returns the 64 of the vector, because the padding block is stripped.
    EXPECT_EQ(Aes256Cbc::Decrypt(NistKey, NistIv, cipher), NistPlain);
}

TEST(Aes256CbcTest, RoundTripsEveryPaddingLength)
{
    const std::vector<uint8_t> key = Bytes("w3ntyk8pz2fmxo7b4lrdq9evu5cigj6s");
    const std::vector<uint8_t> iv = Bytes("Ab3dEf6hIj9lMn2p");
    // 0 to 33 covers each padding length from 1 to 16 and crosses two block boundaries. A length
    // of 15 gives 16 bytes of cipher text, 16 gives 32 and 33 gives 48: a full block always gains
    // another.
    for (size_t length = 0; length <= 33; ++length) {
        // The fill is a lower-case letter, whose code is above 16, so it cannot be mistaken for a
        // padding byte.
        const std::vector<uint8_t> plain(length, static_cast<uint8_t>('a' + length % 26));
        const std::vector<uint8_t> cipher = Aes256Cbc::Encrypt(key, iv, plain);
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(Aes256Cbc::Decrypt(key, iv, cipher), plain) << length;
    }
    const std::string json = R"({"_ticketCount":5,"_kanjiSeiName":"霧野"})";
    EXPECT_EQ(Aes256Cbc::Decrypt(key, iv, Aes256Cbc::Encrypt(key, iv, Bytes(json))), Bytes(json));
}

TEST(Aes256CbcTest, PaddingIsChecked)
{
    // The first cipher block depends on the first plain block only, so cutting it off yields a
    // one-block cipher text whose last plain byte is chosen here.
    struct Case {
        std::vector<uint8_t> lastBlock;
        bool valid;
    };
    // One byte of padding with value 1, the shortest valid form; 15 characters remain.
    std::vector<uint8_t> oneByte(15, 'x');
    oneByte.push_back(0x01);
    // Zero is no valid padding length, since at least one byte is always added.
    std::vector<uint8_t> zero(16, 'x');
    zero.back() = 0x00;
    // 0x11 claims 17 bytes of padding, one more than a block holds.
    std::vector<uint8_t> tooLong(16, 'x');
    tooLong.back() = 0x11;
    // The last byte claims two bytes of padding, but the one before it holds 3 and not 2.
    std::vector<uint8_t> mismatched(16, 'x');
    mismatched[14] = 0x03;
    mismatched[15] = 0x02;
    // Sixteen bytes of 0x10 are a block of padding alone and decrypt to empty text.
    const std::vector<uint8_t> full(16, 0x10);
    const std::vector<Case> cases = {
        {oneByte, true},
        {full, true},
        {zero, false},
        {tooLong, false},
        {mismatched, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> cipher = Aes256Cbc::Encrypt(NistKey, NistIv, c.lastBlock);
        // Encrypt appended a valid padding block of its own. Keeping just the first 16 bytes makes
        // the chosen block the one whose ending is examined.
        const std::vector<uint8_t> firstBlock(cipher.begin(), cipher.begin() + 16);
        if (c.valid) {
            const size_t padding = c.lastBlock.back();
            EXPECT_EQ(Aes256Cbc::Decrypt(NistKey, NistIv, firstBlock),
                std::vector<uint8_t>(c.lastBlock.begin(), c.lastBlock.end() - padding));
        } else {
            EXPECT_THROW(Aes256Cbc::Decrypt(NistKey, NistIv, firstBlock), CodecError);
        }
    }
}

TEST(Aes256CbcTest, RejectsBadSizesAndWrongIv)
{
    const std::vector<uint8_t> cipher = Aes256Cbc::Encrypt(NistKey, NistIv, Bytes("hello"));
    // Sixteen bytes would suit AES-128, but this class takes 32-byte keys.
    const std::vector<uint8_t> shortKey(16, 1);
    EXPECT_THROW(Aes256Cbc::Encrypt(shortKey, NistIv, Bytes("x")), CodecError);
    EXPECT_THROW(Aes256Cbc::Decrypt(NistKey, std::vector<uint8_t>(15, 0), cipher), CodecError);
    // Even empty plain text encrypts to one block, so an empty cipher text cannot be genuine
    // output.
    EXPECT_THROW(Aes256Cbc::Decrypt(NistKey, NistIv, {}), CodecError);
    EXPECT_THROW(Aes256Cbc::Decrypt(NistKey, NistIv, std::span(cipher).first(15)), CodecError);
    // A different IV only changes the first block: "hello" no longer ends in valid padding.
    std::vector<uint8_t> otherIv = NistIv;
    // CBC XORs the IV into the first decrypted block, so flipping this bit flips the same bit of
    // the plain text. "hello" is padded with eleven bytes of 0x0B; the last becomes 0x0A and
    // claims ten, but the nine before it still hold 0x0B.
    otherIv[15] ^= 0x01;
    EXPECT_THROW(Aes256Cbc::Decrypt(NistKey, otherIv, cipher), CodecError);
}

struct Base64Case {
    std::string plain;
    std::string standard;
    std::string urlSafe;
};

TEST(Base64Test, Rfc4648Table)
{
    // The remainder after groups of three bytes decides the ending: one byte left gives two
    // characters, two bytes give three, and the standard form fills up with "=". The bytes FB FF
    // split into 62, 63 and 60, which are "+/8" in the standard alphabet and "-_8" in the URL one.
    const std::vector<Base64Case> cases = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8=", "-_8"},
        {"\xFF\xFF\xFE", "///+", "___-"},
    };
    for (const Base64Case& c : cases) {
        EXPECT_EQ(Base64::Encode(Bytes(c.plain)), c.standard);
        EXPECT_EQ(Base64::EncodeUrlSafe(Bytes(c.plain)), c.urlSafe);
        EXPECT_EQ(Base64::Decode(c.standard), Bytes(c.plain)) << c.standard;
        EXPECT_EQ(Base64::DecodeUrlSafe(c.urlSafe), Bytes(c.plain)) << c.urlSafe;
    }
}

TEST(Base64Test, RejectsMalformedText)
{
    // Besides wrong padding, white space and the other alphabet, unused bits must be zero. "Zg=="
    // is valid for "f", but "Zh==" sets a bit beyond the first byte, and "Zm9=" does so after the
    // second.
    const std::vector<std::string> standard = {
        "Zg=",
        "Zg",
        "Z===",
        "====",
        "Zg==Zg==",
        "Z=g=",
        "Zh==",
        "Zm9=",
        "Zm9v\n",
        "Zm9v ",
        "Zm9-",
        "Zm9_",
    };
    for (const std::string& text : standard) {
        EXPECT_THROW(Base64::Decode(text), CodecError) << text;
    }
    // This form refuses padding and the characters + and /. "Z" and "Zm9vY" leave a single
    // character over, whose six bits cannot make a byte.
    const std::vector<std::string> urlSafe = {"Zg==", "Zm8=", "Z", "Zm9+", "Zm9/", "Zh", "Zm9vY"};
    for (const std::string& text : urlSafe) {
        EXPECT_THROW(Base64::DecodeUrlSafe(text), CodecError) << text;
    }
}

TEST(Base64Test, RoundTripsEveryByteValue)
{
    std::vector<uint8_t> bytes;
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<uint8_t>(value));
    }
    // These lengths leave remainders 2, 0 and 1 when divided by three, so every ending is used.
    // The longest slice holds all 256 values.
    for (size_t length : {size_t(254), size_t(255), size_t(256)}) {
        const std::vector<uint8_t> slice(bytes.begin(), bytes.begin() + length);
        EXPECT_EQ(Base64::Decode(Base64::Encode(slice)), slice);
        EXPECT_EQ(Base64::DecodeUrlSafe(Base64::EncodeUrlSafe(slice)), slice);
    }
}

TEST(GuidTest, VersionFourLowerCaseTextAndUnique)
{
    // The third group has to start with the version digit 4, and the fourth with 8, 9, a or b,
    // which mark the variant.
    const std::regex format("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string guid = Guid::NewGuid();
        EXPECT_EQ(guid.size(), 36u);
        EXPECT_TRUE(std::regex_match(guid, format)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Sha256Test, KnownAnswers)
{
    EXPECT_EQ(Sha256::HexDigest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::HexDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(SecureRandomTest, BytesAndUniformRange)
{
    EXPECT_TRUE(SecureRandom::Bytes(0).empty());
    EXPECT_EQ(SecureRandom::Bytes(33).size(), 33u);
    // Two equal draws of 256 random bits are so unlikely that a match means the source repeats
    // itself.
    EXPECT_NE(SecureRandom::Bytes(32), SecureRandom::Bytes(32));

    // 62 is the alphabet of an IV text: every value must come up, none outside the range.
    std::vector<int> hits(62, 0);
    // About 320 hits are expected per value, so a count of zero points to a biased or short range
    // and not to chance.
    for (int i = 0; i < 20000; ++i) {
        const uint32_t value = SecureRandom::Uniform(62);
        // Stops the test before an out-of-range value could index past hits.
        ASSERT_LT(value, 62u);
        ++hits[value];
    }
    for (int count : hits) {
        EXPECT_GT(count, 0);
    }
    EXPECT_EQ(SecureRandom::Uniform(1), 0u);
    EXPECT_THROW(SecureRandom::Uniform(0), CodecError);
}

} // namespace
} // namespace engine::serial

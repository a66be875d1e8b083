/*
 * Pins CryptographyUtils to known MD5 and DES-CBC results, then checks that Encipher and Decipher
 * undo each other across padding lengths and after a change of key. The key is a setting held
 * outside these calls, so a test that changes it must put it back.
 */
#include <gtest/gtest.h>

#include "data/CryptographyUtils.h"
#include "data/SerializationError.h"

namespace {
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
}  // namespace

TEST(CryptographyUtils, Md5IsUpperCaseHex) {
    EXPECT_EQ(CryptographyUtils::Encrypt(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(CryptographyUtils::Encrypt("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(CryptographyUtils, DesCbcMatchesTheStandardCipher) {
    // openssl enc -des-cbc -K 54656C766F584D4C -iv 54656C766F584D4C <<< "hello, cabin" (no newline)
    const std::vector<uint8_t> expected = {0x16, 0xb9, 0xe5, 0xe9, 0x8a, 0xcd, 0xa0, 0xe3,
                                           0x18, 0x59, 0xbb, 0xa2, 0x77, 0xd4, 0xea, 0x1f};
    EXPECT_EQ(CryptographyUtils::Encipher(Bytes("hello, cabin")), expected);
    EXPECT_EQ(CryptographyUtils::Decipher(expected), Bytes("hello, cabin"));
}

TEST(CryptographyUtils, PaddingAlwaysAddsABlockFraction) {
    for (size_t n : {0u, 1u, 7u, 8u, 9u, 64u}) {
        const std::vector<uint8_t> plain(n, 0x41);
        const auto cipher = CryptographyUtils::Encipher(plain);
        // Whole blocks get a full extra block: 7 bytes become 8, while 8 become 16 and an empty
        // input still gives 8.
        EXPECT_EQ(cipher.size(), (n / 8 + 1) * 8);
        EXPECT_EQ(CryptographyUtils::Decipher(cipher), plain);
    }
}

TEST(CryptographyUtils, KeyIsASetting) {
    const auto cipher = CryptographyUtils::Encipher(Bytes("secret record"));
    CryptographyUtils::Key key = CryptographyUtils::DefaultCipherKey();
    // DES drops the lowest bit of a key byte as parity, so this flip can change the ciphertext
    // only because the same bytes also serve as the IV, as in the openssl line above.
    key[7] ^= 1;
    CryptographyUtils::SetCipherKey(key);
    const auto other = CryptographyUtils::Encipher(Bytes("secret record"));
    EXPECT_NE(other, cipher);
    EXPECT_EQ(CryptographyUtils::Decipher(other), Bytes("secret record"));
    CryptographyUtils::SetCipherKey(CryptographyUtils::DefaultCipherKey());
    EXPECT_EQ(CryptographyUtils::Decipher(cipher), Bytes("secret record"));
}

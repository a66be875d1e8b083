// Hashing and the file cipher of the user-data files.
//   Encrypt(text)  MD5 of the text's bytes as 32 upper-case hex digits; one-way, used to hash
//                  folder names (the name is historical).
//   Encipher/Decipher  DES in CBC mode with PKCS#7 padding, the same 8 bytes as key and IV.
// DES is what the stored files are written in; it keeps casual eyes off a file, nothing more.
// The key is a setting (SetCipherKey) that starts at the value every build has always used.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CryptographyUtils {
public:
    using Key = std::array<uint8_t, 8>;

    static std::string Encrypt(std::string_view text);

    static std::vector<uint8_t> Encipher(std::span<const uint8_t> plain);
    // Throws SerializationError when the data cannot be deciphered (empty, not a whole number
    // of blocks, or padding that does not check out under the key).
    static std::vector<uint8_t> Decipher(std::span<const uint8_t> cipher);

    static const Key& DefaultCipherKey();
    // The current device's key when it set one (DeviceDataSettings), else the process's.
    static Key CipherKey();
    static void SetCipherKey(const Key& key);
};

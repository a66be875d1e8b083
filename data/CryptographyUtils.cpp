/*
 * Hashes text to MD5 hex and runs byte buffers through DES in CBC mode, both ways. Encipher and
 * Decipher share RunCipher, which fetches the key anew on each call and takes the algorithm from a
 * CipherLibrary built on first use. If the library cannot supply an algorithm, nothing fails until
 * it is needed, and then a SerializationError is thrown. A key set with SetCipherKey applies from
 * the next call, but one in the current device settings takes precedence.
 */
#include "data/CryptographyUtils.h"

#include "data/DeviceDataSettings.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <mutex>

#include "data/SerializationError.h"

namespace {

// DES lives in OpenSSL 3's "legacy" provider. It is loaded, with "default", into a library
// context of our own so the rest of the process keeps OpenSSL's ordinary set-up; everything is
// released at exit.
class CipherLibrary {
public:
    CipherLibrary() {
        mContext = OSSL_LIB_CTX_new();
        if (!mContext) return;
        mLegacy = OSSL_PROVIDER_load(mContext, "legacy");
        // Loading a provider explicitly turns off OpenSSL's automatic loading of "default" in this
        // context, and MD5 comes from there.
        mDefault = OSSL_PROVIDER_load(mContext, "default");
        mDes = EVP_CIPHER_fetch(mContext, "DES-CBC", nullptr);
        mMd5 = EVP_MD_fetch(mContext, "MD5", nullptr);
    }
    // Released in reverse order: algorithms before their providers, providers before the context.
    // The two EVP frees accept null, so a partly failed set-up unwinds too.
    ~CipherLibrary() {
        EVP_MD_free(mMd5);
        EVP_CIPHER_free(mDes);
        if (mDefault) OSSL_PROVIDER_unload(mDefault);
        if (mLegacy) OSSL_PROVIDER_unload(mLegacy);
        OSSL_LIB_CTX_free(mContext);
    }
    CipherLibrary(const CipherLibrary&) = delete;
    CipherLibrary& operator=(const CipherLibrary&) = delete;

    const EVP_CIPHER* Des() const { return mDes; }
    const EVP_MD* Md5() const { return mMd5; }

    static CipherLibrary& Get() {
        static CipherLibrary library;
        return library;
    }

private:
    OSSL_LIB_CTX* mContext = nullptr;
    OSSL_PROVIDER* mLegacy = nullptr;
    OSSL_PROVIDER* mDefault = nullptr;
    EVP_CIPHER* mDes = nullptr;
    EVP_MD* mMd5 = nullptr;
};

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::mutex sKeyMutex;
CryptographyUtils::Key sKey = CryptographyUtils::DefaultCipherKey();

std::vector<uint8_t> RunCipher(std::span<const uint8_t> input, bool encrypt) {
    const EVP_CIPHER* des = CipherLibrary::Get().Des();
    if (!des) throw SerializationError("DES-CBC is not available from the crypto library");
    // One copy serves as both key and IV, so a SetCipherKey on another thread cannot mix two keys
    // within a call.
    const CryptographyUtils::Key key = CryptographyUtils::CipherKey();
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), des, key.data(), key.data(), encrypt ? 1 : 0, nullptr) != 1)
        throw SerializationError("cannot set up the DES cipher");
    // Padding adds 1 to 8 bytes, so 13 bytes become 16 and 16 become 24; the spare room covers
    // that and is trimmed at the end.
    std::vector<uint8_t> out(input.size() + 16);
    int written = 0;
    int total = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        throw SerializationError("the DES cipher failed");
    total = written;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + total, &written) != 1)
        throw SerializationError("cannot be deciphered: the padding does not check out (wrong key or damaged file)");
    total += written;
    out.resize(static_cast<size_t>(total));
    return out;
}

}  // namespace

// One-way, despite the name: Decipher cannot undo it. The 16-byte digest becomes 32 upper-case
// digits, high half first, so 0x3F gives "3F".
std::string CryptographyUtils::Encrypt(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const EVP_MD* md5 = CipherLibrary::Get().Md5();
    if (!md5 || EVP_Digest(text.data(), text.size(), digest, &size, md5, nullptr) != 1)
        throw SerializationError("MD5 is not available from the crypto library");
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::vector<uint8_t> CryptographyUtils::Encipher(std::span<const uint8_t> plain) {
    return RunCipher(plain, true);
}

std::vector<uint8_t> CryptographyUtils::Decipher(std::span<const uint8_t> cipher) {
    // Even empty plain data enciphers to one full block of padding, so an empty input cannot be a
    // result of Encipher.
    if (cipher.empty()) throw SerializationError("cannot be deciphered: the file is empty");
    if (cipher.size() % 8 != 0)
        throw SerializationError("cannot be deciphered: " + std::to_string(cipher.size()) +
                                 " bytes is not a whole number of 8-byte blocks (truncated file)");
    return RunCipher(cipher, false);
}

const CryptographyUtils::Key& CryptographyUtils::DefaultCipherKey() {
    static const Key key = {0x54, 0x65, 0x6C, 0x76, 0x6F, 0x58, 0x4D, 0x4C};
    return key;
}

// Returns a copy, so the caller holds no reference to sKey once the lock is released.
CryptographyUtils::Key CryptographyUtils::CipherKey() {
    if (const DeviceDataSettings* device = DeviceDataSettings::Current(); device && device->cipherKey)
        return *device->cipherKey;
    std::lock_guard lock(sKeyMutex);
    return sKey;
}

void CryptographyUtils::SetCipherKey(const Key& key) {
    std::lock_guard lock(sKeyMutex);
    sKey = key;
}

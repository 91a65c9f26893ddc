/*
 * Encrypts and decrypts whole buffers through OpenSSL's EVP interface. Both public functions check
 * sizes first and then share Run, where the direction changes only one flag and the message for a
 * failed last step. The checks have to come first because OpenSSL gets bare key and IV pointers
 * without lengths.
 */
#include "engine/serial/Aes256Cbc.h"

#include "engine/serial/CodecError.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <string>

namespace engine::serial::Aes256Cbc {

namespace {

// Lets the context be freed on every way out of Run, the throws included.
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

void CheckKeyAndIv(std::span<const uint8_t> key, std::span<const uint8_t> iv)
{
    if (key.size() != KeySize) {
        throw CodecError("AES-256-CBC: key must be 32 bytes, got " + std::to_string(key.size()));
    }
    if (iv.size() != IvSize) {
        throw CodecError("AES-256-CBC: IV must be 16 bytes, got " + std::to_string(iv.size()));
    }
}

std::vector<uint8_t> Run(
    bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv, std::span<const uint8_t> input)
{
    // EVP takes and returns lengths as int. Leaving room for one block keeps the output size
    // within int as well.
    if (input.size() > size_t(INT_MAX) - BlockSize) {
        throw CodecError("AES-256-CBC: input too large");
    }
    Context context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        throw CodecError("AES-256-CBC: cipher set-up failed");
    }
    // Padding adds 1 to 16 bytes, so 15 bytes of input give 16 and 16 give 32; one spare block is
    // always enough.
    std::vector<uint8_t> output(input.size() + BlockSize);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
        throw CodecError("AES-256-CBC: cipher failed");
    }
    int finalWritten = 0;
    // Continues right after the bytes the update wrote. When decrypting, the padding is checked
    // and removed in this step.
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
        throw CodecError(encrypt ? "AES-256-CBC: cipher failed" : "AES-256-CBC: bad padding");
    }
    output.resize(static_cast<size_t>(written + finalWritten));
    return output;
}

} // namespace

std::vector<uint8_t> Encrypt(
    std::span<const uint8_t> key, std::span<const uint8_t> iv, std::span<const uint8_t> plainText)
{
    CheckKeyAndIv(key, iv);
    return Run(true, key, iv, plainText);
}

std::vector<uint8_t> Decrypt(
    std::span<const uint8_t> key, std::span<const uint8_t> iv, std::span<const uint8_t> cipherText)
{
    CheckKeyAndIv(key, iv);
    // Padding adds at least one byte, so even an empty plain text encrypts to one 16-byte block
    // and no valid cipher text is empty.
    if (cipherText.empty() || cipherText.size() % BlockSize != 0) {
        throw CodecError("AES-256-CBC: cipher text must be a non-empty multiple of 16 bytes, got "
            + std::to_string(cipherText.size()));
    }
    return Run(false, key, iv, cipherText);
}

} // namespace engine::serial::Aes256Cbc

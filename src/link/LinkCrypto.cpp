// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkCrypto.h"

#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMLinkCredential.h"
#include "link/QMLinkError.h"
#include "link/QMLinkMessage.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace qm::linkcrypto {

namespace {

// Direction labels (12 characters) and the associated data (24), the same at
// both ends; "mac" names this computer's role in the protocol.
const QByteArray computerToPhone = QByteArrayLiteral("qm-mac>phone");
// One label per direction gives each its own key, so a packet sent back to its sender does not
// open there.
const QByteArray phoneToComputer = QByteArrayLiteral("qm-phone>mac");

const QByteArray& associatedData()
{
    // These bytes are authenticated but not sent: an end using other bytes would fail every tag
    // check.
    static const QByteArray label = QByteArrayLiteral("quillmarsh-local-link-v1");
    return label;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Sets up a ChaCha20-Poly1305 context for `key` and `nonce` and feeds it the
// associated data; false when OpenSSL refuses any step.
bool begin(EVP_CIPHER_CTX* context, bool encrypt, const QByteArray& key, const QByteArray& nonce,
           const QByteArray& aad)
{
    // OpenSSL gets bare pointers and reads 32 and 12 bytes from them, so shorter arrays would be
    // read past their end.
    if (key.size() != 32 || nonce.size() != 12)
        return false;
    // The order matters: choose the cipher, set the nonce length, then load key and nonce. The
    // null cipher in the last step keeps the one chosen here.
    if (EVP_CipherInit_ex(context, EVP_chacha20_poly1305(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1)
        return false;
    if (EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_SET_IVLEN, 12, nullptr) != 1)
        return false;
    if (EVP_CipherInit_ex(context, nullptr, nullptr, bytes(key), bytes(nonce), encrypt ? 1 : 0) != 1)
        return false;
    int written = 0;
    // A null output buffer tells OpenSSL that the input is associated data, to be authenticated
    // and not encrypted.
    return aad.isEmpty() || EVP_CipherUpdate(context, nullptr, &written, bytes(aad), int(aad.size())) == 1;
}

} // namespace

QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info, int length)
{
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), &EVP_KDF_free);
    if (!kdf)
        throw std::runtime_error("HKDF is not available");
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> context(EVP_KDF_CTX_new(kdf.get()), &EVP_KDF_CTX_free);
    // The parameters take non-const pointers and keep them without copying, so these local copies
    // must live until the derivation has run.
    QByteArray key = inputKey;
    QByteArray saltCopy = salt;
    QByteArray infoCopy = info;
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, key.data(), size_t(key.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltCopy.data(), size_t(saltCopy.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, infoCopy.data(), size_t(infoCopy.size())),
        OSSL_PARAM_construct_end()};
    QByteArray out(length, Qt::Uninitialized);
    if (!context || EVP_KDF_derive(context.get(), bytes(out), size_t(length), params) != 1)
        throw std::runtime_error("HKDF failed");
    return out;
}

QByteArray chachaPolySeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& plaintext,
                          const QByteArray& aad)
{
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // The ciphertext is as long as the plaintext and the tag adds 16: 100 bytes of JSON give 116
    // here and 128 once sealJson puts the nonce in front.
    QByteArray out(plaintext.size() + 16, Qt::Uninitialized);
    int written = 0;
    int tail = 0;
    // The conditions run left to right and stop at the first failure. The tag can be fetched only
    // after the final call, and goes right behind the ciphertext.
    if (!context || !begin(context.get(), true, key, nonce, aad)
        || (!plaintext.isEmpty()
            && EVP_CipherUpdate(context.get(), bytes(out), &written, bytes(plaintext), int(plaintext.size())) != 1)
        || EVP_CipherFinal_ex(context.get(), bytes(out) + written, &tail) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, 16, bytes(out) + plaintext.size()) != 1)
        throw std::runtime_error("ChaCha20-Poly1305 sealing failed");
    return out;
}

std::optional<QByteArray> chachaPolyOpen(const QByteArray& key, const QByteArray& nonce,
                                         const QByteArray& ciphertextAndTag, const QByteArray& aad)
{
    // Without room for a tag, the length computed next would be negative.
    if (ciphertextAndTag.size() < 16)
        return std::nullopt;
    const qsizetype length = ciphertextAndTag.size() - 16;
    QByteArray tag = ciphertextAndTag.right(16);
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(length, Qt::Uninitialized);
    int written = 0;
    int tail = 0;
    if (!context || !begin(context.get(), false, key, nonce, aad))
        return std::nullopt;
    if (length > 0 && EVP_CipherUpdate(context.get(), bytes(out), &written, bytes(ciphertextAndTag), int(length)) != 1)
        return std::nullopt;
    // The expected tag must be set before the final call, which is where OpenSSL compares it.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, 16, bytes(tag)) != 1)
        return std::nullopt;
    // Until this succeeds `out` holds unverified plaintext, so it must not leave the function
    // earlier.
    if (EVP_CipherFinal_ex(context.get(), bytes(out) + written, &tail) != 1)
        return std::nullopt;
    return out;
}

QByteArray directionKey(const QMLinkCredential& credential, bool fromComputer, const QByteArray& connectionSalt)
{
    // The id enters as 36 characters of upper-case text, so both ends must spell it alike to reach
    // the same key. Handshake keys use the id alone as salt; later ones append the connection's
    // nonces.
    const QByteArray salt = linkjson::uuidText(credential.id).toUtf8() + connectionSalt;
    return hkdfSha256(credential.secret, salt, fromComputer ? computerToPhone : phoneToComputer, 32);
}

QByteArray seal(const QMLinkMessage& message, const QByteArray& key, double now)
{
    // Callers of sealJson skip this check; only the size cap applies to them.
    message.validate(now);
    return sealJson(message.encode(), key);
}

QByteArray sealJson(const QByteArray& json, const QByteArray& key)
{
    // The cap leaves room for the overhead: 5,599,972 + 28 makes a packet of at most 5,600,000
    // bytes.
    if (json.size() > largestJson)
        throw QMLinkError(linktext::tooLargeToSend);
    // Each packet needs a fresh nonce: repeating one under the same key would expose relations
    // between plaintexts and allow forged tags. It travels in front because the receiver needs it
    // to open the packet.
    const QByteArray nonce = randomBytes(12);
    return nonce + chachaPolySeal(key, nonce, json, associatedData());
}

std::optional<QByteArray> open(const QByteArray& packet, const QByteArray& key)
{
    // The overhead is 12 bytes of nonce plus 16 of tag. A valid packet of exactly 28 bytes opens
    // to an empty array, which is not the same as nothing.
    if (packet.size() < packetOverhead)
        return std::nullopt;
    return chachaPolyOpen(key, packet.left(12), packet.mid(12), associatedData());
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    // The buffer starts uninitialized, so a failure must throw or leftover memory would serve as a
    // nonce.
    if (RAND_bytes(bytes(out), count) != 1)
        throw std::runtime_error("the random source failed");
    return out;
}

} // namespace qm::linkcrypto

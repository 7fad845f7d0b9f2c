// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/https/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace qm::test {

namespace {

void require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

void addExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject. The "hash" extension reads its public key
    // through this context, so the key must be set beforehand.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr, "extension");
    require(X509_add_ext(certificate, extension, -1) == 1, "add extension");
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

} // namespace

void TestCertificate::CertificateDeleter::operator()(X509* certificate) const
{
    X509_free(certificate);
}

void TestCertificate::KeyDeleter::operator()(EVP_PKEY* key) const
{
    EVP_PKEY_free(key);
}

TestCertificate TestCertificate::generate()
{
    TestCertificate result;
    result.m_key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    require(result.m_key != nullptr, "key");
    result.m_certificate.reset(X509_new());
    X509* certificate = result.m_certificate.get();
    require(certificate != nullptr, "certificate");

    unsigned char serial[16];
    require(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clears the top bit, so 0xff becomes 0x7f and the serial fits 16 bytes as a positive DER
    // integer.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate));
    BN_free(number);

    // The field counts from zero: 2 means version 3, which extensions require.
    X509_set_version(certificate, 2);
    // Starting an hour back tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, result.m_key.get());
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Quillmarsh test server"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(certificate, NID_subject_key_identifier, "hash");
    // Clients match an address against an IP entry, which `origin` relies on.
    addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    require(X509_sign(certificate, result.m_key.get(), EVP_sha256()) > 0, "sign");

    BIO* bio = BIO_new(BIO_s_mem());
    require(bio != nullptr && PEM_write_bio_X509(bio, certificate) == 1, "pem");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // Copies the bytes, which belong to the BIO freed next.
    result.m_pem = QByteArray(data, length);
    BIO_free(bio);
    return result;
}

} // namespace qm::test

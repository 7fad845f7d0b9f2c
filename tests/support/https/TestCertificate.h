// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <memory>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace qm::test {

// A self-signed certificate for 127.0.0.1 and "localhost", made with a fresh
// key for each test. Only clients that are told to trust `pem()` accept it.
class TestCertificate {
public:
    static TestCertificate generate();

    X509* certificate() const { return m_certificate.get(); }
    EVP_PKEY* privateKey() const { return m_key.get(); }
    const QByteArray& pem() const { return m_pem; }

private:
    struct CertificateDeleter {
        void operator()(X509* certificate) const;
    };
    struct KeyDeleter {
        void operator()(EVP_PKEY* key) const;
    };

    std::unique_ptr<X509, CertificateDeleter> m_certificate;
    std::unique_ptr<EVP_PKEY, KeyDeleter> m_key;
    QByteArray m_pem;
};

} // namespace qm::test

#pragma once
// A certificate authority made at test time, and the server certificates it issues. Nothing of it is
// ever written to the source tree; keys live in memory and in files under a test's temporary folder.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

constexpr int kTestCertDays = 2;

struct TestCert {
    QSslCertificate certificate;
    QSslKey key;
    QByteArray certificatePem;
    QByteArray keyPem;
    bool isValid() const { return !certificate.isNull() && !key.isNull(); }
};

class TestCa {
public:
    explicit TestCa(const QString& commonName);
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    bool isValid() const { return m_key && m_cert; }
    QSslCertificate certificate() const;
    QByteArray certificatePem() const;
    bool writeCertificate(const QString& path) const;

    // A server certificate carrying the names and addresses as subject alternative names.
    TestCert issue(const QString& commonName, const QStringList& dnsNames, const QList<QHostAddress>& addresses,
        int days = kTestCertDays) const;
    // A certificate that signs itself (no authority vouches for it).
    static TestCert selfSigned(
        const QString& commonName, const QStringList& dnsNames, const QList<QHostAddress>& addresses);

private:
    EVP_PKEY* m_key = nullptr;
    X509* m_cert = nullptr;
};

/*
 * Makes P-256 keys and X.509 certificates with OpenSSL and hands them out as Qt objects. One
 * builder serves the authority, the certificates it issues and the self-signed ones; what differs
 * is who the issuer is and which extensions go in. Results leave by way of PEM text, which Qt
 * parses again, so no OpenSSL pointer is shared with the caller. A failure on the way shows as an
 * invalid object, not as an exception.
 */
#include "servers/testPki.h"

#include <QFile>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

constexpr long kSecondsPerDay = 24L * 3600L;

EVP_PKEY* newKey()
{
    return EVP_EC_gen("P-256");
}

QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    // The pointer leads into the BIO's own buffer, so the bytes are copied here, before the caller
    // frees the BIO.
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 ? QByteArray(data, int(n)) : QByteArray();
}

QByteArray pemOf(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    const QByteArray bytes = bioBytes(bio);
    BIO_free(bio);
    return bytes;
}

QByteArray pemOf(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    // With no cipher and no passphrase the key is written as unencrypted PEM, which QSslKey reads
    // without asking for a password.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    const QByteArray bytes = bioBytes(bio);
    BIO_free(bio);
    return bytes;
}

bool addExtension(X509* cert, X509* issuer, int nid, const QByteArray& value)
{
    X509V3_CTX ctx;
    // The context starts uninitialised on the stack; this clears its configuration database, and
    // the next call sets the issuer and subject that values such as "hash" and "keyid" are worked
    // out from.
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData());
    if (!ext)
        return false;
    // X509_add_ext stores a copy at the end of the list, so the extension made here is still ours
    // to free.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Gives the certificates of one process different serial numbers, even under the same issuer. It
// is a plain counter without locking.
long g_serial = 1;

// subject/issuer: issuerCert null means self-issued.
X509* makeCert(EVP_PKEY* subjectKey, const QString& commonName, X509* issuerCert, EVP_PKEY* issuerKey, bool isCa,
    const QStringList& dnsNames, const QList<QHostAddress>& addresses, int days)
{
    X509* cert = X509_new();
    // Version numbers count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), g_serial++);
    // Valid from an hour ago, so a clock slightly behind does not see a certificate that is not
    // valid yet.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), days * kSecondsPerDay);
    X509_set_pubkey(cert, subjectKey);
    X509_NAME* name = X509_get_subject_name(cert);
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(
        name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Palvek Test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    // The subject name must be complete by now, because a self-issued certificate copies it as its
    // issuer name.
    X509_set_issuer_name(cert, issuerCert ? X509_get_subject_name(issuerCert) : name);
    X509* issuer = issuerCert ? issuerCert : cert;
    bool ok = true;
    if (isCa) {
        ok &= addExtension(cert, issuer, NID_basic_constraints, "critical,CA:TRUE");
        ok &= addExtension(cert, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // Hashes the subject's public key, which therefore has to be set earlier. Issued
        // certificates refer back to this identifier.
        ok &= addExtension(cert, issuer, NID_subject_key_identifier, "hash");
    } else {
        ok &= addExtension(cert, issuer, NID_basic_constraints, "critical,CA:FALSE");
        ok &= addExtension(cert, issuer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        ok &= addExtension(cert, issuer, NID_ext_key_usage, "serverAuth");
        QStringList alt;
        for (const QString& dns : dnsNames)
            alt << QStringLiteral("DNS:") + dns;
        for (const QHostAddress& a : addresses)
            alt << QStringLiteral("IP:") + a.toString();
        if (!alt.isEmpty())
            ok &= addExtension(cert, issuer, NID_subject_alt_name, alt.join(QLatin1Char(',')).toLatin1());
    }
    // Copies the key identifier of the issuer's certificate. A self-issued one skips this: a
    // self-signed leaf carries no such identifier to copy.
    if (issuerCert)
        ok &= addExtension(cert, issuer, NID_authority_key_identifier, "keyid:always");
    // Signing comes last because the signature covers the fields and extensions set above.
    // X509_sign returns the signature's length, so 0 means failure.
    if (!ok || X509_sign(cert, issuerKey, EVP_sha256()) <= 0) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

// Takes no ownership: the caller still frees both arguments. If either is null the result is empty
// and its isValid is false.
TestCert wrap(X509* cert, EVP_PKEY* key)
{
    TestCert out;
    if (!cert || !key)
        return out;
    out.certificatePem = pemOf(cert);
    out.keyPem = pemOf(key);
    out.certificate = QSslCertificate(out.certificatePem, QSsl::Pem);
    out.key = QSslKey(out.keyPem, QSsl::Ec, QSsl::Pem);
    return out;
}

} // namespace

TestCa::TestCa(const QString& commonName)
    : m_key(newKey())
{
    // If the key or the certificate cannot be made, the pointer stays null and isValid reports it;
    // the destructor's free calls accept null.
    if (m_key)
        m_cert = makeCert(m_key, commonName, nullptr, m_key, true, {}, {}, kTestCertDays);
}

TestCa::~TestCa()
{
    X509_free(m_cert);
    EVP_PKEY_free(m_key);
}

QSslCertificate TestCa::certificate() const
{
    return QSslCertificate(certificatePem(), QSsl::Pem);
}

QByteArray TestCa::certificatePem() const
{
    return m_cert ? pemOf(m_cert) : QByteArray();
}

bool TestCa::writeCertificate(const QString& path) const
{
    QFile file(path);
    // Validity is tested before the open, so an invalid authority does not truncate an existing
    // file. The private key is not written.
    return isValid() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(certificatePem()) == certificatePem().size();
}

TestCert TestCa::issue(
    const QString& commonName, const QStringList& dnsNames, const QList<QHostAddress>& addresses, int days) const
{
    if (!isValid())
        return TestCert();
    EVP_PKEY* key = newKey();
    // Signed with the authority's key but carrying the new one. A failed step leaves a null, which
    // wrap and the free calls below accept.
    X509* cert = key ? makeCert(key, commonName, m_cert, m_key, false, dnsNames, addresses, days) : nullptr;
    TestCert out = wrap(cert, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

TestCert TestCa::selfSigned(
    const QString& commonName, const QStringList& dnsNames, const QList<QHostAddress>& addresses)
{
    EVP_PKEY* key = newKey();
    X509* cert = nullptr;
    if (key) {
        // A leaf that is its own issuer: the name and key-usage of a server, no authority behind it.
        cert = makeCert(key, commonName, nullptr, key, false, dnsNames, addresses, kTestCertDays);
    }
    TestCert out = wrap(cert, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

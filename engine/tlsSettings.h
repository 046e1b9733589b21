#pragma once
// Trust settings of the private deployment: its certificate-authority certificates and the one name
// its servers' certificates carry. They are deployment data, so they come from files beside the edition
// file rather than from the program: the edition key "PrivateCACertificates" names a PEM file (absolute,
// or relative to the edition file's folder; default "palvek-private-ca.pem" there) and the key
// "PrivateServerName" the name the server certificate must carry.
#include <QList>
#include <QSslCertificate>
#include <QString>

constexpr const char* kPrivateCaFileKey = "PrivateCACertificates";
constexpr const char* kPrivateServerNameKey = "PrivateServerName";
constexpr const char* kDefaultPrivateCaFileName = "palvek-private-ca.pem";
// A PEM file of certificates is small; anything larger is not one.
constexpr qint64 kMaxPrivateCaFileBytes = 1024 * 1024;

struct PrivateCaSettings {
    QList<QSslCertificate> certificates;
    QString serverName;
    bool usable() const { return !certificates.isEmpty() && !serverName.isEmpty(); }
};

// Reads the settings named by the given edition file (no caching).
PrivateCaSettings readPrivateCaSettings(const QString& editionFilePath);

// The process-wide settings, read once from the installed edition file on first use (or from the file
// given to usePrivateCaEditionFile). Thread-safe.
PrivateCaSettings privateCaSettings();
// Makes the process read its private trust settings from this edition file from now on.
void usePrivateCaEditionFile(const QString& editionFilePath);

// Whether the server certificate names the host, as RFC 6125 has it: when the certificate carries DNS
// subject alternative names, one of them must match (case-insensitive; a wildcard only as the whole
// leftmost label) and the common name is not looked at; without them the common name must match. An
// address text is checked against the certificate's IP addresses. Qt 5 also takes the common name when
// DNS names are present, so links check this themselves.
bool certificateNamesHost(const QSslCertificate& certificate, const QString& host);

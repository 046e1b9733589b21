#pragma once
// The stored-value cipher: secrets kept in the settings store when no desktop secret store answers, and
// the files of the disk content cache, are enciphered with one process-wide key. That key is the
// install's own: 32 random bytes made on first start in an owner-only file of the data directory
// (kInstallKeyFileName), so a value copied to another install cannot be read there. Stored values carry
// a random nonce of their own; the cache files use the fixed nonce.
//
// Older clients enciphered stored values with a key and nonce built into the program
// (PALVEK_STORED_VALUE_KEY, PALVEK_STORED_VALUE_NONCE), the same for every install. Such a value is
// still read once (decryptOldStoredString) so it can be moved, never written.
#include <QByteArray>
#include <QString>
#include <cstdint>

class VCipher;

constexpr int kStoredValueKeyBytes = 32;
constexpr uint64_t kMaxStoredValueNonce = 0xffff;
constexpr const char* kInstallKeyFileName = "storedValues.key";
// A stored value: this marker, the value's own 64-bit nonce, then the cipher's output (check word and
// the trimmed text's UTF-8 bytes).
constexpr char kStoredValueMarker = '\x02';
constexpr int kStoredValueNonceBytes = 8;
constexpr int kStoredValueOverheadBytes = 1 + kStoredValueNonceBytes + 4;

// The key and nonce in use: the install's key (useInstallKey) until setStoredValueKey replaces them. The
// key is empty while the install has none.
QByteArray storedValueKey();
uint64_t storedValueNonce();
// Reads the install's key file in the data directory, making it on first start, and hands it to
// setStoredValueKey. Runs again only when the data directory changed (another product name or home);
// every use of the key below calls it first, so nothing is enciphered under another key. False when no
// key could be read or made (the data directory unusable): then there is no key at all, nothing is
// enciphered or deciphered, and so no secret and no cache file is kept.
bool useInstallKey();
// The path of the install's key file.
QString installKeyPath();
// Replaces both for the whole process; false, and nothing changes, unless the key has 32 bytes and the
// nonce fits in 16 bits. The key stays until the data directory changes.
bool setStoredValueKey(const QByteArray& key, uint64_t nonce);
// Forgets the key in use: the next use reads the install's key again.
void resetStoredValueKey();
// Keys a fresh cipher with the stored-value key and the fixed nonce (the content cache); false without a key.
bool initStoredValueCipher(VCipher& cipher);

// The trimmed text's UTF-8 bytes enciphered under the key in use with a fresh random nonce: the text's
// length + kStoredValueOverheadBytes. The caller owns and deletes the array. Null when there is no key, or
// the cipher or the random source fails.
QByteArray* encryptStoredString(const QString& text);
// The text back, up to its first zero byte; empty for empty, short, foreign or damaged data.
QString decryptStoredString(const QByteArray& data);
// A value in the older clients' form (check word and text under the built-in key and nonce); empty when
// the data is not one.
QString decryptOldStoredString(const QByteArray& data);

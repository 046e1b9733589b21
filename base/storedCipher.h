#pragma once
// The stored-value cipher: secrets kept in the settings store (the proxy password) and the files of the
// disk content cache are enciphered with one process-wide key and nonce. The key is a build setting
// (PALVEK_STORED_VALUE_KEY, 64 hex digits; PALVEK_STORED_VALUE_NONCE) that start-up may replace; values
// stored under one key cannot be read under another.
#include <QByteArray>
#include <QString>
#include <cstdint>

class VCipher;

constexpr int kStoredValueKeyBytes = 32;
constexpr uint64_t kMaxStoredValueNonce = 0xffff;

// The key and nonce in use: the build's values until setStoredValueKey replaces them.
QByteArray storedValueKey();
uint64_t storedValueNonce();
// Replaces both for the whole process; false, and nothing changes, unless the key has 32 bytes and the
// nonce fits in 16 bits. Call it at start-up, before anything is enciphered.
bool setStoredValueKey(const QByteArray& key, uint64_t nonce);
// Back to the build's values.
void resetStoredValueKey();
// Keys a fresh cipher with the stored-value key and nonce.
bool initStoredValueCipher(VCipher& cipher);

// The trimmed text's UTF-8 bytes behind a check word, enciphered: trimmed length + 4 bytes. The caller
// owns and deletes the array. Null only when the cipher fails.
QByteArray* encryptStoredString(const QString& text);
// The text back, up to its first zero byte; empty for empty data, fewer than 5 bytes or a failed
// check word.
QString decryptStoredString(const QByteArray& data);

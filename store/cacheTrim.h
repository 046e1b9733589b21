#pragma once
// Exit trim of the disk content cache: every bucket is pruned by age, by file count and by total size.
#include <QDateTime>
#include <QString>
#include <cstdint>

// What the main window passes at exit.
constexpr int kCacheTrimDays = 180;
constexpr int kCacheTrimMaxFiles = 1000000;
constexpr int64_t kCacheTrimMaxBytes = 500000000;

// Prunes baseDirectory + "/ContentCache/<bucket>/" for every bucket, each with an even share of the caps.
void cleanContentCacheAtExit(const QString& baseDirectory, int days, int maxFiles, int64_t maxBytes);
// Prunes one directory: files older than days go, then the oldest beyond maxFiles, then the oldest until
// the total is below maxBytes. Only plain files are deleted; subdirectories are left alone.
void trimCacheBucket(const QString& directory, int days, int maxFiles, int64_t maxBytes);
// The same with the present time given.
void trimCacheBucketAt(const QString& directory, int days, int maxFiles, int64_t maxBytes, const QDateTime& now);

#pragma once
// Upkeep of the per-user data directory at the orderly exit: old log, text, dump and installer files go,
// and their number is capped.
#include <QDateTime>
#include <QString>

// What the main window passes at exit.
constexpr int kOldLogFileDays = 21;
constexpr int kKeptLogFileCount = 100;

// Clean-up of appConfigDirectory(). runningLogFile, the file the logger is writing, is never deleted
// (empty: none to spare).
void deleteOldLogFiles(int days, int keep, const QString& runningLogFile = QString());
// The same pass over any directory, with the present time given.
void deleteOldLogFilesIn(
    const QString& directory, int days, int keep, const QString& runningLogFile, const QDateTime& now);

// Deletes the directory and everything in it; symbolic links go as links, their targets stay. True when
// all of it is gone or the directory did not exist.
bool removeDirectoryTree(const QString& path);

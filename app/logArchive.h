#pragma once
// The zip archive of the support files: a directory's whole content, every entry dated with its source.
#include <QString>

// Creates (or replaces) the archive with the directory's files and subdirectories, hidden entries and
// links left out at the top level. False only when the archive cannot be opened for writing.
bool zipDirectory(const QString& directory, const QString& archivePath);

// Adds one file, or one directory with everything below it (hidden entries included), under entryName.
// The archive is a minizip zipFile open for writing.
void addDirectoryToZip(void* archive, const QString& sourcePath, const QString& entryName);

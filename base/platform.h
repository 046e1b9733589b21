#pragma once
// Process, paths and files: the executable's place, the per-user directories, unique names, removal.
#include <QString>

constexpr int kMaxExecutablePathBytes = 4096;
constexpr int kMaxDirectoryPathBytes = 4095;
constexpr int kMaxProductNameChars = 1023;

QString executablePath();
QString executableDirectory();
// The text before the last "/" or "\"; a trailing separator alone is removed; no separator: the path whole.
QString directoryOfPath(const QString& path);
QString withTrailingSlash(const QString& path);
QString joinPath(const QString& directory, const QString& name);

QString userBaseDirectory();
// Home + "/.ostrel" + the product name in lower case, created owner-only; no trailing "/".
QString userDataDirectory(const QString& productName);
// userDataDirectory of the process-wide product name, with a trailing "/".
QString appConfigDirectory();
// Creates every directory along the path with mode 0700; existing directories and failures are ignored.
bool makeDirectoryPath(const QString& path);
// Creates the file owner-only (0600, whatever the umask) when it is missing, its directories as
// makeDirectoryPath does, and makes an existing one owner-only; the content stays. False when the file
// cannot be had so. A file made so before anything secret is written never shows the secret to others.
bool makeOwnerOnlyFile(const QString& path);

// The ini file beside the executable: the one named like it, else the last "*.ini" starting with its name.
QString findExecutableIniFile();
QString findIniFileBeside(const QString& exePath);

// A path that does not exist yet: "name.ext", then "name(1).ext", "name(2).ext" ...
QString makeUniqueFileName(const QString& path);
// Removes the directory and everything in it without following symbolic links. A missing directory is
// success; any failed removal gives false, but the walk goes on.
bool removeDirRecursively(const QString& directory);

// 0 png, 1 jpg/jpeg, 2 gif, 3 bmp, 4 pbm, 5 pgm, 6 ppm, 7 tiff/tif, 8 xbm, 9 xpm, 10 zvo, 11 other.
constexpr int kImageTypeOther = 11;
int imageTypeFromExtension(const QString& fileName);
// True when a was modified before b; a file whose time cannot be read counts as earliest.
bool modifiedEarlier(const QString& a, const QString& b);

// Sets gProductName (base/globals.h) and its wide copy.
void setProductName(const QString& name);
const wchar_t* productNameWide();

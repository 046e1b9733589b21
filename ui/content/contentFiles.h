#pragma once
// The client's own files of room content: the ".palvek" data file (a Qt data stream holding one data
// block with its type), the ".json" item file (one structured item under its name) and the compressed
// form in which notes and text documents are stored. The readers take outside files: they never read
// past the bytes given. GUI thread or any thread (no shared state).
#include <QByteArray>
#include <QString>
#include <cstdint>

class Transportable;

constexpr uint32_t kDataFileMagic = 0xA0B0C0D0;
constexpr int32_t kDataFileVersion = 0;
// The stream version that fixes the byte-array layout (Qt 5.2 and 5.3).
constexpr int kDataFileStreamVersion = 15;
// Magic, version, type and byte count.
constexpr int kDataFileHeaderBytes = 14;

// Writes the block to the path (".palvek" appended unless it ends so, exact case) and gives the path
// used; an empty string when the file cannot be created.
QString writeDataStreamFile(const QString& path, const QByteArray& bytes, int16_t dataType);

struct DataFileContent {
    bool valid = false;
    int16_t dataType = 0;
    QByteArray bytes;
};
// Reads a data file's bytes: valid only with the magic and version 0. Any data type is taken as it is.
DataFileContent readDataStreamFile(const QByteArray& file);
// A name ending in ".palvek" in any case.
bool isDataStreamFileName(const QString& path);

// Writes the item under the name as the single member of the file's object (".json" appended unless the
// path ends so in any case). False when nothing could be written.
bool writeItemFile(const QString& path, const QString& name, const Transportable& item);
// The item of an item file, through the content loaders; null for a file no loader takes. The caller
// owns it.
Transportable* readItemFile(const QString& path);

// The stored form of notes and text documents: Qt's compression at its default level.
QByteArray compressText(const QByteArray& text);

#pragma once
// The ".palvek" data file: a raw data block with its data type, as a Qt data stream (magic, format
// version, data type, byte array).
#include <QByteArray>
#include <QString>

// ".palvek" is appended unless the path already ends so. The path written, empty when the file could
// not be made or written.
QString writeDataStreamFile(const QString& path, const QByteArray& bytes, int dataType);

#pragma once
// Room content written to local files: one item (a folder with everything below it) into a folder, as
// the folder export and the drag-out to the desktop need it. Names that come from the room are made one
// path component first, so nothing lands outside the folder given. GUI thread only.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

class DBData;
class DBItem;
class RoomModel;

// The item name as one file or directory name: "/" and "\" become "-"; an empty name, "." and ".."
// become "untitled".
QString exportFileComponent(const QString& name);
// Notes and text lists are stored compressed; bytes that do not decompress are given back as they are.
QByteArray exportTextBytes(const QByteArray& stored);
// Writes the item into the folder (made when missing) and appends the URL of each file or directory
// written, in order. An empty list marks the top of an export: a folder then writes into the folder
// itself. Names already taken get "(n)" before their extension; nothing is overwritten.
void exportItem(RoomModel& room, const QString& folder, const DBItem& item, QList<QUrl>& exported);
// Writes a data-carrying item as a file in the folder; the path written, empty without data or when the
// file could not be written.
QString writeItemDataFile(RoomModel& room, const QString& folder, const DBItem& item, const DBData* data);

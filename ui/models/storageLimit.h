#pragma once
// The room's content storage limit: a byte count as number and unit, the warning an addition would
// bring, and the check that shows it. A limit the room has not told (or one of 0) is no limit. GUI
// thread only.
#include <QString>
#include <cstdint>

class QWidget;
class RoomApi;

struct ByteSizeText {
    QString number;
    QString unit;
    QString text() const { return number + QLatin1Char(' ') + unit; }
};

// Below 1024 the count itself in "bytes"; else KB, MB, GB or TB with one decimal.
ByteSizeText formatByteSize(int64_t bytes);
// Empty while the bytes in use plus the extra stay within the room's limit.
QString storageLimitMessage(const RoomApi& room, int64_t extraBytes);
// True within the limit; otherwise the message is shown over the parent (with a beep) and false.
bool checkStorageLimit(const RoomApi& room, QWidget* parent, int64_t extraBytes);

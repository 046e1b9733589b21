/*
 * Compares a room's stored bytes plus an intended addition with the room's limit and words the
 * warning. checkStorageLimit asks storageLimitMessage for the text and takes an empty one as
 * permission; otherwise it shows a dialog and refuses. The amounts in the text are shaped by
 * formatByteSize.
 */
#include "ui/models/storageLimit.h"

#include "base/globals.h"
#include "protocol/roomApi.h"
#include "ui/foundation/vDialog.h"

#include <QCoreApplication>
#include <cstdlib>

ByteSizeText formatByteSize(int64_t bytes)
{
    const double kUnit = 1024.0;
    const double magnitude = std::llabs(bytes);
    if (magnitude < kUnit)
        return { QString::number(bytes), QStringLiteral("bytes") };
    static const char* const units[] = { "KB", "MB", "GB", "TB" };
    double scale = kUnit;
    int unit = 0;
    // The steps end at TB, so larger counts only get longer numbers. 1536 bytes skip the loop and
    // give 1.5 KB; 1048576 take one step and give 1.0 MB.
    while (unit < 3 && magnitude >= scale * kUnit) {
        scale *= kUnit;
        ++unit;
    }
    // The unit was picked by magnitude but the signed count is divided, so -2048 gives -2.0 KB.
    return { QString::number(double(bytes) / scale, 'f', 1), QString::fromLatin1(units[unit]) };
}

QString storageLimitMessage(const RoomApi& room, int64_t extraBytes)
{
    // The room tells its limit with its settings; until then, and for 0, nothing is held back.
    const int64_t limit = int64_t(room.contentLimit());
    if (room.contentLimit() == kNoContentLimit || limit <= 0)
        return QString();
    const int64_t total = int64_t(room.contentTotal()) + extraBytes;
    if (limit >= total)
        return QString();
    const ByteSizeText shownLimit = formatByteSize(limit);
    const ByteSizeText excess = formatByteSize(total - limit);
    // The excess is measured against the limit, not the total: limit 1000 and total 1250 give
    // 25.00.
    const double percent = double(total - limit) * 100.0 / double(limit);
    return QCoreApplication::translate("StorageLimit",
        "This would exceeded your storage limit of %1 %2 by %3% (%4 %5).\nPlease upgrade to a larger storage size "
        "limit or remove some items before proceeding.")
        .arg(shownLimit.number, shownLimit.unit, QString::number(percent, 'f', 2), excess.number, excess.unit);
}

bool checkStorageLimit(const RoomApi& room, QWidget* parent, int64_t extraBytes)
{
    const QString message = storageLimitMessage(room, extraBytes);
    if (message.isEmpty())
        return true;
    new VDialog(nullptr, nullptr, gFullProductName, message, parent, true);
    return false;
}

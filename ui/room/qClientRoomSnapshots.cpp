// The room bridge's thumbnails, snapshots and camera stills: queued thumbnail requests are worked off one
// pass at a time, thumbnails the room sends become row icons under the rows' marks, and a picture becomes
// a PNG in the data directory that the content tree uploads.
#include "base/globals.h"
#include "base/log.h"
#include "base/platform.h"
#include "base/userPrefs.h"
#include "media/codecThreads.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/content/contentImport.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomSharing.h"

#include <QDateTime>
#include <QStandardItem>

namespace {

QImage framePicture(const CapturedFrame& frame)
{
    if (!frame.m_image.isNull())
        return frame.m_image.copy();
    if (!frame.m_raw || frame.m_width <= 0 || frame.m_height <= 0 || frame.m_rawFormat == QImage::Format_Invalid)
        return QImage();
    // The frame's buffer goes with the frame: the picture keeps a copy.
    return QImage(frame.m_raw, frame.m_width, frame.m_height, frame.m_rawFormat).copy();
}

QString snapshotStamp(const UserPrefs& prefs, const QDateTime& now)
{
    if (gIsVessra)
        return now.toString(QStringLiteral("MM-dd-yyyy_hh-mm-ss"));
    return now.toString(prefs.timestampFilenames ? gFileTimestampFormat : gFileDateFormat);
}

} // namespace

// ---- Thumbnails ----

void QClientRoom::requestThumbnails()
{
    if (!m_thumbnailTimer.isSingleShot()) {
        m_thumbnailTimer.setSingleShot(true);
        connect(&m_thumbnailTimer, &QTimer::timeout, this, &QClientRoom::loadThumbnails);
    }
    m_thumbnailTimer.start(kThumbnailPassDelayMs);
}

void QClientRoom::loadThumbnails()
{
    QList<ThumbnailRequest>& queue = content().thumbnailRequests();
    if (queue.isEmpty())
        return;
    const ThumbnailRequest request = queue.takeLast();
    if (QStandardItem* row = content().loadThumbnail(request))
        markThumbnail(row, request.itemId);
    requestThumbnails();
}

void QClientRoom::markChangedThumbnail(const DBSubItem& subItem)
{
    if (QStandardItem* row = content().applyThumbnailSubItem(subItem))
        markThumbnail(row, subItem.itemID);
}

bool QClientRoom::rowHasThumbnail(const Guid& itemId) const
{
    const QStandardItem* row = findContentItem(itemId);
    return row && row->data(kContentThumbnailRole).toBool();
}

void QClientRoom::markReadyThumbnail(const Guid& itemId, bool hadThumbnail)
{
    QStandardItem* row = findContentItem(itemId);
    if (row && !hadThumbnail && row->data(kContentThumbnailRole).toBool())
        markThumbnail(row, itemId);
}

void QClientRoom::markThumbnail(QStandardItem* row, const Guid& itemId)
{
    // The new icon replaced the marked one: the marks go on again.
    if (isBookmarked(itemId)) {
        updateItemIcon(row, itemId);
    } else {
        const QList<QSize> sizes = row->icon().availableSizes();
        onThumbnailShown(
            itemId, row->icon().pixmap(sizes.isEmpty() ? QSize(kThumbnailWidth, kThumbnailHeight) : sizes.first()));
    }
    if (itemId.isNotNull() && itemId == startupContentId())
        setStartPageIcon(row);
}

// ---- Pictures into the room's content ----

void QClientRoom::pixmapToContent(const QPixmap& pixmap)
{
    if (!hasPermission(RoomPermission::Snapshots))
        return;
    UserPrefs prefs;
    prefs.load();
    const QString stamp = snapshotStamp(prefs, QDateTime::currentDateTime());
    if (!gIsVessra)
        content().setSnapshotPending(true);
    QString directory = appConfigDirectory();
    if (directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    // Two snapshots within the stamp's resolution get names of their own: neither overwrites the other
    // before its upload has read it.
    const QString path = makeUniqueFileName(directory + QLatin1String("/Snap ") + stamp + QLatin1String(".png"));
    if (!pixmap.isNull() && pixmap.save(path, "PNG")) {
        prefs.load();
        const Guid parent = prefs.uploadNewContentToDailyFolder ? getTodaysContentFolder(true) : Guid();
        VLOG << "QClientRoom::pixmapToContent: uploadNewContentToDailyFolder? "
             << (prefs.uploadNewContentToDailyFolder ? "True" : "False") << ", parentID = " << parent.toQString();
        const int sortIndex = cache() ? cache()->nextSortIndex(parent) : 0;
        if (!gIsVessra)
            rememberSnapshotFile(path);
        if (ContentImporter* importer = contentImporter())
            importer->importFiles(QStringList { path }, parent, sortIndex);
        else
            VLOG << "QClientRoom::pixmapToContent: no content tree takes " << path;
    } else {
        VLOG << "QClientRoom::pixmapToContent: the picture could not be saved as " << path;
    }
    if (m_sharing->shareRegionWidget())
        VLOG << "___uEvent37   ___ Snap Region";
}

// ---- Camera stills ----

void QClientRoom::requestCameraStill(int camera)
{
    m_cameraStillRequests[camera == 0 ? 0 : 1] = true;
}

void QClientRoom::takeCameraStill(int camera, CapturedFrame* frame)
{
    bool& requested = m_cameraStillRequests[camera == 0 ? 0 : 1];
    if (!requested || !frame)
        return;
    requested = false;
    const QImage picture = framePicture(*frame);
    if (!picture.isNull())
        pixmapToContent(QPixmap::fromImage(picture));
}

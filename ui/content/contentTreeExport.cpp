// Content export: a row's item saved to a file of the user's choice, or a folder with everything below
// it into a new directory. The export waits for whatever the cache does not hold yet and finishes when
// the last piece arrives; the window shows its progress from exportStatusChanged. Also the tree's side
// of arriving data and sub-items, and the rows' processing marks.
#include "base/globals.h"
#include "base/log.h"
#include "base/platform.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "store/jsontransporter.h"
#include "store/permissionIds.h"
#include "store/profileItem.h"
#include "store/urlItem.h"
#include "ui/content/contentExport.h"
#include "ui/content/contentFiles.h"
#include "ui/content/contentTree.h"
#include "ui/content/dataBytes.h"
#include "ui/content/surveyProperties.h"
#include "ui/content/timerProperties.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomContent.h"
#include "ui/models/roomModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardItem>
#include <QtEndian>

namespace {

// zlib never expands by more than about this factor; a larger claimed size is not a compressed block.
constexpr qint64 kMaxInflateRatio = 1032;

bool isFolderType(int type)
{
    return type == ItemTypeFolder || type == ItemTypeHandoutsFolder;
}

// Boards are drawn together with their sub-items by saveBoardImage, so their stored bytes are not
// copied out as they are. This test picks that route in the folder export, the single export and
// the completeness check.
bool isBoardType(int type)
{
    return type == ItemTypeImage || type == ItemTypeWhiteboard;
}

bool isTimerType(int type)
{
    return type == ItemTypeCentreTimer || type == ItemTypeLeftTimer;
}

bool isSurveyType(int type)
{
    return type == ItemTypeCentreSurvey || type == ItemTypeLeftSurvey;
}

// Keep this list in step with writeJsonItem. exportItem sends the types named here to it, and a
// type that none of its branches takes ends up without a file.
bool isJsonType(int type)
{
    switch (type) {
    case ItemTypeCentreTimer:
    case ItemTypeCentreSurvey:
    case ItemTypeLeftTimer:
    case ItemTypeLeftSurvey:
    case ItemTypeWebLink:
    case ItemTypeWebTour:
    case ItemTypeWebLinkFromFile:
    case ItemTypeWebTourFromFile:
    case ItemTypeBusinessCard:
    case ItemTypeImportedBusinessCard:
        return true;
    default:
        return false;
    }
}

// exportItem tries the JSON kinds first, then these, then folders. A type that belongs to none of
// the three groups is left out of the export without a message.
bool isDataFileType(int type)
{
    switch (type) {
    case ItemTypeImage:
    case ItemTypeUploadedFile:
    case ItemTypeWhiteboard:
    case ItemTypeNotes:
    case ItemTypeTextDocument:
    case ItemTypeListedDocument:
    case ItemTypeTable:
    case ItemTypeImportedList:
    case ItemTypeImportedTable:
        return true;
    default:
        return false;
    }
}

// A folder that already ends in a slash gets no second one: "/" and "a.txt" give "/a.txt", while
// "/tmp" and "a.txt" give "/tmp/a.txt".
QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The suffix is whatever follows the last dot, known extension or not. "report.v2" therefore
// counts as having one and gets no default extension, while "report" and "report." do not.
bool hasSuffix(const QString& name)
{
    return !QFileInfo(name).suffix().isEmpty();
}

void logMissingData(const DBItem& item)
{
    qCInfo(logCategoryContent).noquote() << QStringLiteral("Unable to export ") + item.name + QStringLiteral(" (id=")
            + item.itemID.toQString() + QStringLiteral(") because it's data (id=") + item.dataID.toQString()
            + QStringLiteral(") is missing.");
}

// Fills the item file's object for the kinds built so far; false for kinds written elsewhere.
bool writeJsonItem(const QString& path, const DBItem& item, const DBData* data)
{
    // Without data the timer still gets written from what the item itself holds; the data block,
    // when there is one, is loaded on top. The same holds for the survey below.
    if (isTimerType(item.type)) {
        TimerItem timer = TimerItem::fromDBItem(item);
        if (data)
            timer.load(item, *data);
        JsonWriter writer(path);
        writer.writeObject(item.name, &timer);
        return true;
    }
    if (isSurveyType(item.type)) {
        SurveyItem survey;
        survey.fromDBItem(item);
        if (data)
            survey.load(item, *data);
        JsonWriter writer(path);
        writer.writeObject(item.name, &survey);
        return true;
    }
    // Links and cards are filled by one call or the other: load when there is data, fromDBItem
    // when there is none.
    if (UrlItem::isUrlType(item.type)) {
        UrlItem link;
        if (data)
            link.load(item, *data);
        else
            link.fromDBItem(item);
        JsonWriter writer(path);
        writer.writeObject(item.name, &link);
        return true;
    }
    if (ProfileItem::isCardType(item.type)) {
        ProfileItem card;
        if (data)
            card.load(item, *data);
        else
            card.fromDBItem(item);
        JsonWriter writer(path);
        writer.writeObject(item.name, &card);
        return true;
    }
    // The result says only whether the kind was recognised. Since true does not prove that a file
    // was written, exportItem checks the disk as well.
    return false;
}

} // namespace

QString exportFileComponent(const QString& name)
{
    // Turns an item name into a single path component. "a/b" becomes "a-b" instead of a file b
    // inside a folder a, and ".." becomes "untitled" instead of meaning the parent folder.
    QString out = name;
    out.replace(QLatin1Char('/'), QLatin1Char('-'));
    out.replace(QLatin1Char('\\'), QLatin1Char('-'));
    out.replace(QChar(0), QLatin1Char('-'));
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QStringLiteral("untitled");
    return out;
}

QByteArray exportTextBytes(const QByteArray& stored)
{
    // Compressed blocks start with a four-byte big-endian size, so anything this short has no room
    // for content behind it and is returned as stored.
    if (stored.size() <= 4)
        return stored;
    // qUncompress trusts the leading size; a block that claims more than it could hold is not compressed.
    const quint32 claimed = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(stored.constData()));
    // Plain text is told apart by its first four bytes. "Hello world" read this way claims
    // 1214606444 bytes, but its 7 remaining bytes allow at most 1032 * 7 + 64 = 7288, so it is
    // returned unchanged and qUncompress never tries to allocate that much.
    if (claimed == 0 || qint64(claimed) > kMaxInflateRatio * qint64(stored.size() - 4) + 64)
        return stored;
    const QByteArray plain = qUncompress(stored);
    // qUncompress answers a block it cannot read with an empty array. The stored bytes are then
    // used, so text that merely passed the size test is not lost.
    return plain.isEmpty() ? stored : plain;
}

// Returns the path actually written, or an empty string on failure. Null data stops it before the
// folder is made; exportItem passes an empty block instead of null, so an item without data still
// gets this far.
QString writeItemDataFile(RoomModel& room, const QString& folder, const DBItem& item, const DBData* data)
{
    if (!data)
        return QString();
    const QByteArray bytes = bytesOf(*data);
    QDir().mkpath(folder);
    QString name = exportFileComponent(item.name);
    // Notes and whiteboards get an extension only when they have none, but a table must end in
    // exactly ".palvek": "plan.csv" becomes "plan.csv.palvek".
    if (item.type == ItemTypeNotes && !hasSuffix(name))
        name += QLatin1String(".html");
    else if (item.type == ItemTypeWhiteboard && !hasSuffix(name))
        name += QLatin1String(".png");
    else if (item.type == ItemTypeTable && !name.endsWith(QLatin1String(".palvek")))
        name += QLatin1String(".palvek");
    // The extension has to be settled first, so that makeUniqueFileName works on the name that
    // will really be used.
    const QString path = makeUniqueFileName(joined(folder, name));
    qCInfo(logCategoryContent).noquote() << QStringLiteral("* * * * * --------------");
    qCInfo(logCategoryContent).noquote() << path;
    if (item.type == ItemTypeTable) {
        const QString written = writeDataStreamFile(path, bytes, ItemTypeTable);
        if (written.isEmpty())
            qCInfo(logCategoryContent).noquote() << QStringLiteral("Unable to write ") + path;
        return written;
    }
    if (isBoardType(item.type)) {
        // Missing sub-items are only logged here. The board is still drawn with what the room has,
        // since this path does not wait for anything.
        QList<DBSubItem*> subItems;
        if (!room.getSubItems(item.itemID, subItems))
            qCInfo(logCategoryContent).noquote() << QStringLiteral("Did not export all data for ") + item.name
                    + QStringLiteral(" id(") + item.itemID.toQString()
                    + QStringLiteral(") because subitems were missing.");
        if (room.saveBoardImage(item, path))
            return path;
        qCInfo(logCategoryContent).noquote() << QStringLiteral("Unable to write ") + path;
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCInfo(logCategoryContent).noquote() << QStringLiteral("Unable to write ") + path;
        return QString();
    }
    // Only these two kinds may be stored compressed and are unpacked. Other files go out byte for
    // byte, so an uploaded file is not altered because its start happens to look like a compressed
    // block.
    const bool text = item.type == ItemTypeNotes || item.type == ItemTypeTextDocument;
    const QByteArray out = text ? exportTextBytes(bytes) : bytes;
    // The flush belongs to the test: QFile buffers writes, so a full disk may show only when the
    // buffer is pushed out.
    const bool ok = file.write(out) == out.size() && file.flush();
    file.close();
    if (!ok) {
        qCInfo(logCategoryContent).noquote() << QStringLiteral("Unable to write ") + path;
        // A partly written file is removed so that it cannot pass for a complete export. It is
        // closed beforehand because some platforms refuse to delete an open file.
        QFile::remove(path);
        return QString();
    }
    return path;
}

// Writes one item, and for a folder calls itself for each child. The exported list collects the
// results and also tells a nested folder from the top one: it is empty only while nothing has been
// written yet.
void exportItem(RoomModel& room, const QString& folder, const DBItem& item, QList<QUrl>& exported)
{
    qCInfo(logCategoryContent).noquote() << QStringLiteral("exportItem: itemId[") + item.itemID.toQString()
            + QStringLiteral("], type = ") + QString::number(item.type);
    if (item.type == ItemTypeVideoMessage || item.type == ItemTypeTaskList)
        return;
    QDir().mkpath(folder);
    const QString name = exportFileComponent(item.name);
    if (isJsonType(item.type)) {
        QString path = joined(folder, name);
        if (!name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
            path += QLatin1String(".json");
        path = makeUniqueFileName(path);
        // The last argument is false, so nothing is requested here. Waiting for missing blocks is
        // done earlier, by ensureContentLoaded, and whatever is absent now is logged.
        DBData* data = item.dataID.isNotNull() ? room.getData(item.dataID, item.type, false) : nullptr;
        if (!data)
            logMissingData(item);
        const bool written = writeJsonItem(path, item, data);
        // getData hands out a reference that must be given back, and only after writeJsonItem has
        // finished reading from it.
        if (data)
            data->release();
        if (written && QFileInfo::exists(path))
            exported.append(QUrl::fromLocalFile(path));
        return;
    }
    if (isDataFileType(item.type)) {
        DBData* data = item.dataID.isNotNull() ? room.getData(item.dataID, item.type, false) : nullptr;
        if (!data) {
            logMissingData(item);
            // An empty block stands in for the missing one, so the item still leaves a file and a
            // board can still be drawn from its sub-items. The release below covers both cases.
            data = new DBData();
        }
        const QString path = writeItemDataFile(room, folder, item, data);
        data->release();
        if (!path.isEmpty())
            exported.append(QUrl::fromLocalFile(path));
        return;
    }
    if (!isFolderType(item.type))
        return;
    QString directory = folder;
    // The top folder is written straight into the path it was given, and only nested ones add
    // their name. With "/tmp/Lessons" as target, "Lessons" uses that path itself, and its child
    // "Week 1" goes to "/tmp/Lessons/Week 1".
    if (!exported.isEmpty()) {
        directory = joined(folder, name);
        if (QFileInfo::exists(directory))
            directory = makeUniqueFileName(directory);
    }
    if (!QDir().mkpath(directory)) {
        qCInfo(logCategoryContent).noquote() << QStringLiteral("Unable to make the folder ") + directory;
        return;
    }
    // This must come before the children are written, because a first child folder that found the
    // list empty would spill its content into this directory instead of making its own.
    exported.append(QUrl::fromLocalFile(directory));
    QList<Guid> children;
    if (const QStandardItem* row = room.findContentItem(item.itemID))
        room.collectChildContentIds(row, children, false);
    for (const Guid& id : qAsConst(children)) {
        DBItem child;
        child.itemID = id;
        // A child that cannot be found is logged and passed over, and the remaining children are
        // still exported.
        if (room.getItem(child)) {
            exportItem(room, directory, child, exported);
        } else {
            qCInfo(logCategoryContent).noquote() << QStringLiteral("Failed to find item (id=") + id.toQString()
                    + QStringLiteral(") in folder (id=") + item.itemID.toQString() + QStringLiteral(", name=")
                    + item.name + QStringLiteral(") because it was not found in cache.");
        }
    }
}

// ---- The tree's export ----

bool ContentTree::mayExport() const
{
    // Either permission is enough. The later steps ask again because the answer can change while a
    // dialog is open or data is on its way.
    return m_room->hasPermission(RoomPermission::Export) || m_room->hasPermission(RoomPermission::Handouts);
}

// Boards are saved as pictures, so a bmp or gif name is turned into png: "photo.BMP" keeps its
// first 6 characters, "photo.", and becomes "photo.png". Other existing extensions stay as they
// are.
QString ContentTree::suggestedExportName(int type, const QString& name)
{
    QString out = name;
    const QString suffix = QFileInfo(out).suffix();
    if (isBoardType(type)) {
        if (suffix.isEmpty())
            out += QLatin1String(".png");
        else if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0
            || suffix.compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0)
            out = out.left(out.size() - suffix.size()) + QLatin1String("png");
    } else if (suffix.isEmpty()) {
        if (type == ItemTypeNotes)
            out += QLatin1String(".html");
        else if (type == ItemTypeTextDocument)
            out += QLatin1String(".txt");
        else if (type == ItemTypeTable)
            out += QLatin1String(".palvek");
    }
    // Windows does not accept a colon in a file name, and exportFileComponent leaves colons alone.
    // A note named "Meeting 10:30" is suggested as "Meeting 10-30.html".
    out.replace(QLatin1Char(':'), QLatin1Char('-'));
    return exportFileComponent(out);
}

// Remembers the item and asks for a place. A folder is asked for in a blocking chooser, a single
// item in a window that reports back by signal; both continue in onExportLocationSelected.
void ContentTree::exportContent(const QModelIndex& row)
{
    if (!row.isValid() || !mayExport())
        return;
    const QPersistentModelIndex kept(row);
    const int type = int(RoomModel::contentItemType(m_room->contentModel()->itemFromIndex(row)));
    m_exportItemId = guidFromString(row.data(kContentIdRole).toString());
    if (m_lastExportFolder.isEmpty())
        m_lastExportFolder = QDir::homePath();
    // An empty path marks an export whose place is not chosen yet. Arriving data and sub-items
    // check it, so they write nothing while the dialog is still open.
    m_exportPath.clear();
    qCInfo(logCategoryContent).noquote() << QStringLiteral("ContentTree::exportContent: itemId[")
            + m_exportItemId.toQString() + QStringLiteral("], type = ") + QString::number(type);
    // The row's text can carry a processing mark; the item's own name is the one to use.
    DBItem item;
    item.itemID = m_exportItemId;
    const QString name = m_room->cache()->getItem(&item) ? item.name : row.data(Qt::DisplayRole).toString();

    if (isFolderType(type)) {
        m_folderChooserOpen = true;
        m_folderChoiceAbandoned = false;
        // No choice in the tree opens anything while the chooser is up.
        m_choiceOpen = true;
        QFileDialog chooser(window(), tr("Export folder to"), m_lastExportFolder);
        chooser.setFileMode(QFileDialog::Directory);
        chooser.setOption(QFileDialog::ShowDirsOnly);
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        // exec runs its own event loop, so other code of the tree can run before it returns. That
        // is how abandonFolderChooser can set its flag in the meantime.
        const bool chosen = chooser.exec() == QDialog::Accepted;
        const QString directory = chosen ? chooser.selectedFiles().value(0) : QString();
        // Copied before the members are reset. An abandoned choice is dropped even if the user
        // accepted a directory.
        const bool abandoned = m_folderChoiceAbandoned;
        m_folderChooserOpen = false;
        m_folderChoiceAbandoned = false;
        m_choiceOpen = false;
        if (abandoned)
            return;
        if (directory.isEmpty()) {
            onClearExport();
            return;
        }
        // The export gets a new directory inside the chosen one: choosing "/tmp" for "Lessons"
        // gives "/tmp/Lessons".
        const QString target = joined(directory, exportFileComponent(name));
        const QFileInfo there(target);
        // exists() follows links and is false for one whose target is gone. The second test
        // catches that case, where the name is taken all the same.
        if (there.exists() || there.isSymLink()) {
            new VDialog(nullptr, nullptr, gFullProductName,
                tr("A %1 with that name already exists.  Choose a different location.")
                    .arg(there.isDir() ? tr("folder") : tr("file")),
                this, true);
            onClearExport();
            return;
        }
        onExportLocationSelected(target);
        return;
    }

    auto* dialog
        = new QtSaveAsDialog(window(), m_lastExportFolder, QString(), QString(), suggestedExportName(type, name));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(gFullProductName + QStringLiteral(" - ") + tr("Save as"));
    dialog->setFileMode(QFileDialog::AnyFile);
    connect(dialog, &QFileDialog::fileSelected, this, &ContentTree::onExportLocationSelected);
    connect(dialog, &QDialog::rejected, this, &ContentTree::onClearExport);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// Does not close the chooser; it only marks the result as unwanted, and exportContent acts on that
// once exec returns. With no chooser open it does nothing, so no stale mark is left for the next
// export.
void ContentTree::abandonFolderChooser()
{
    if (m_folderChooserOpen)
        m_folderChoiceAbandoned = true;
}

void ContentTree::onExportLocationSelected(const QString& path)
{
    // The export may have been cancelled while the dialog was open, which leaves no item to write.
    if (!mayExport() || !m_exportItemId.isNotNull())
        return;
    m_exportPath = path;
    // Keeps the parent of the target for the next dialog: "/tmp/Lessons" leaves "/tmp". A target
    // directly under "/" leaves an empty string, which exportContent replaces with the home
    // directory.
    if (path.contains(QLatin1Char('/')))
        m_lastExportFolder = path.left(path.lastIndexOf(QLatin1Char('/')));
    onExport();
}

// Forgets the export without telling the window. It serves the cases where no progress was shown
// yet; onCancelExport adds the status signal.
void ContentTree::onClearExport()
{
    qCInfo(logCategoryContent).noquote() << QStringLiteral("ContentTree::onClearExport");
    m_exportItemId = Guid();
    m_exportPath.clear();
}

void ContentTree::onCancelExport()
{
    qCInfo(logCategoryContent).noquote() << QStringLiteral("ContentTree::onCancelExport");
    onClearExport();
    emit exportStatusChanged(2);
}

// Status 0 announces the start, 1 a finished export and 2 one that failed or was cancelled. The id
// is cleared before the signal, so later arrivals find nothing to do and a slot that starts
// another export does not have its new id wiped.
void ContentTree::finishExportWith(int status)
{
    m_exportItemId = Guid();
    emit exportStatusChanged(status);
}

void ContentTree::onExport()
{
    if (!m_exportItemId.isNotNull() || !mayExport())
        return;
    emit exportStatusChanged(0);
    // The notice shows before a long write; the user's input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The events just handled may have cancelled the export, or delivered the data that completed
    // it.
    if (!m_exportItemId.isNotNull())
        return;
    DBItem item;
    item.itemID = m_exportItemId;
    if (!m_room->getItem(item))
        return;
    qCInfo(logCategoryContent).noquote() << QStringLiteral("ContentTree::onExport: exportItemID[")
            + item.itemID.toQString() + QStringLiteral("], type = ") + QString::number(item.type);
    if (isFolderType(item.type)) {
        // Missing content may be requested with the content panel permission or for the handouts
        // folder. Otherwise only what is already held counts, and a gap ends the export, since
        // nothing would arrive to fill it.
        if (m_room->hasPermission(RoomPermission::ContentPanel) || item.type == ItemTypeHandoutsFolder) {
            // Returning here leaves the id and path set. Each later arrival repeats the check and
            // writes the folder once it succeeds.
            if (!ensureContentLoaded(item, true)) {
                qCInfo(logCategoryContent).noquote() << QStringLiteral("ContentTree::onExport: waiting on content...");
                return;
            }
        } else if (!ensureContentLoaded(item, false)) {
            qCInfo(logCategoryContent).noquote() << QStringLiteral(
                "ContentTree::onExport: content missing and not allowed to be pulled. cancel epxort.");
            m_exportPath.clear();
            finishExportWith(2);
            return;
        }
        writeFolderExport(item);
        return;
    }
    // A board without a picture of its own is its sub-items alone.
    if (isBoardType(item.type) && !item.dataID.isNotNull()) {
        // There is no data block whose arrival could complete this export. If the sub-items are
        // missing as well, onContentSubitemsDownloaded takes it up again.
        finishBoardExport(item);
        return;
    }
    // A table is taken fresh from the room: the open table may have changed it since it was cached.
    if (item.type == ItemTypeTable)
        m_room->cache()->removeData(item.dataID);
    // Data already at hand goes through the same handler as data arriving later, so each kind is
    // written in one place. When there is none yet, the handler runs on arrival.
    if (DBData* data = m_room->getData(item.dataID, item.type, true)) {
        onContentDataDownloaded(*data);
        data->release();
    }
}

void ContentTree::writeFolderExport(const DBItem& folder)
{
    QList<QUrl> written;
    exportItem(*m_room, m_exportPath, folder, written);
    // The top directory is the first entry added, so an empty list means that not even it could be
    // made. Failures further down are logged and do not change the status.
    if (written.isEmpty()) {
        qCInfo(logCategoryContent).noquote()
            << QStringLiteral("Can't open file system for writing files.  Cancelling File Export");
        finishExportWith(2);
        return;
    }
    finishExportWith(1);
}

void ContentTree::writeExportFile(const QString& path, const QByteArray& bytes)
{
    if (!mayExport())
        return;
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) {
        ok = file.write(bytes) == bytes.size() && file.flush();
        file.close();
    }
    if (!ok) {
        qCInfo(logCategoryContent).noquote()
            << QStringLiteral("Can't open file system for writing files.  Cancelling File Export");
        finishExportWith(2);
        return;
    }
    qCInfo(logCategoryContent).noquote() << QStringLiteral("___uEvent75   ___ Content file exported: ") + path;
    finishExportWith(1);
}

// Returns true only when everything the item needs is held. With pull set, missing blocks are also
// requested. References are released at once, because only their presence matters here.
bool ContentTree::ensureContentLoaded(const DBItem& item, bool pull)
{
    bool complete = true;
    if (item.dataID.isNotNull() && item.dataSize > 0) {
        if (DBData* data = m_room->getData(item.dataID, item.type, pull))
            data->release();
        else
            complete = false;
    }
    if (isBoardType(item.type)) {
        QList<DBSubItem*> subItems;
        // Without the sub-items it is not known which pictures the board uses, so there is nothing
        // further to check or request yet.
        if (!m_room->getSubItems(item.itemID, subItems))
            return false;
        for (const DBSubItem* sub : qAsConst(subItems)) {
            if (!sub->dataID.isNotNull())
                continue;
            if (DBData* data = m_room->getData(sub->dataID, DataTypeImage, pull))
                data->release();
            else
                complete = false;
        }
        return complete;
    }
    if (isFolderType(item.type)) {
        QList<Guid> children;
        if (const QStandardItem* row = m_room->findContentItem(item.itemID))
            m_room->collectChildContentIds(row, children, false);
        // Every child is visited, so that each missing block is asked for at once.
        for (const Guid& id : qAsConst(children)) {
            DBItem child;
            child.itemID = id;
            // The result so far is deliberately not tested first, as that would stop the requests
            // at the first gap. A child not in the cache counts as missing.
            if (!m_room->cache()->getItem(&child) || !ensureContentLoaded(child, pull))
                complete = false;
        }
        return complete;
    }
    if (item.dataID.isNotNull() && !isCacheableDataType(item.type)) {
        if (DBData* data = m_room->getData(item.dataID, DataTypeImage, pull))
            data->release();
        else
            complete = false;
    }
    return complete;
}

// ---- Arrivals ----

void ContentTree::onContentDataDownloaded(const DBData& data)
{
    // Arrived data is offered in a fixed order: pending copy, hosted video, links, the open timer
    // or survey dialog, and last the export. A taker that returns early keeps the block from those
    // after it.
    finishPendingCopy();
    if (hostedVideoDataArrived(data) || linkDataArrived(data))
        return;
    const auto waits = [&](const Guid& itemId, const Guid& dataId) {
        // The cheap comparison comes first. The item is then read again from the room, so a dialog
        // still holding an outdated data id does not accept an old block.
        if (dataId != data.dataID)
            return false;
        DBItem item;
        item.itemID = itemId;
        return m_room->getItem(item) && item.dataID == data.dataID;
    };
    if ((m_timerDialog && m_timerDialog->isPending()
            && waits(m_timerDialog->timer().itemID, m_timerDialog->timer().dataID))
        || (m_surveyDialog && m_surveyDialog->isPending()
            && waits(m_surveyDialog->survey().itemID, m_surveyDialog->survey().dataID))) {
        itemDataArrived(data);
        return;
    }
    if (!m_exportItemId.isNotNull() || m_exportPath.isEmpty())
        return;
    qCInfo(logCategoryContent).noquote() << QStringLiteral(
        "ContentTree::onContentDataDownloaded: data received for export item");
    DBItem item;
    item.itemID = m_exportItemId;
    if (!m_room->getItem(item))
        return;
    if (item.dataID == data.dataID) {
        const QByteArray bytes = bytesOf(data);
        switch (data.type) {
        case ItemTypeTable:
            if (writeDataStreamFile(m_exportPath, bytes, ItemTypeTable).isEmpty()) {
                qCInfo(logCategoryContent).noquote()
                    << QStringLiteral("Can't open file system for writing files.  Cancelling File Export");
                finishExportWith(2);
            } else {
                finishExportWith(1);
            }
            break;
        case ItemTypeNotes:
            // The user can remove the suggested extension in the dialog. A path ending in
            // "minutes" is then written as "minutes.html", and the text document below gets ".txt"
            // in the same way.
            writeExportFile(
                hasSuffix(m_exportPath) ? m_exportPath : m_exportPath + QLatin1String(".html"), exportTextBytes(bytes));
            break;
        case ItemTypeTextDocument:
            writeExportFile(
                hasSuffix(m_exportPath) ? m_exportPath : m_exportPath + QLatin1String(".txt"), exportTextBytes(bytes));
            break;
        case ItemTypeImage:
        case ItemTypeWhiteboard:
            // The arrived picture is only the background, so the board is drawn with its sub-items
            // instead of writing these bytes.
            finishBoardExport(item);
            break;
        default:
            writeExportFile(m_exportPath, bytes);
            break;
        }
    } else if (isFolderType(item.type) && ensureContentLoaded(item, true)) {
        // Reached once the whole folder is held. Until then each arriving block only repeats the
        // check, whichever item it belongs to.
        writeFolderExport(item);
    }
}

void ContentTree::onContentSubitemsDownloaded(const Guid& itemId, const QList<DBSubItem*>& subItems)
{
    // The list only signals that something came in; the sub-items themselves are read back from
    // the room.
    Q_UNUSED(subItems);
    finishPendingCopy();
    if (!m_exportItemId.isNotNull() || m_exportPath.isEmpty())
        return;
    if (itemId != m_exportItemId) {
        QList<Guid> children;
        if (const QStandardItem* row = m_room->findContentItem(m_exportItemId))
            m_room->collectChildContentIds(row, children, false);
        // Sub-items also arrive for items that have nothing to do with the export, and those must
        // not set off the folder check.
        if (!children.contains(itemId)) {
            qCInfo(logCategoryContent).noquote()
                << QStringLiteral("ContentTree::onContentSubitemsDownloaded: subitem not for export");
            return;
        }
    }
    qCInfo(logCategoryContent).noquote() << QStringLiteral(
        "ContentTree::onContentSubitemsDownloaded: subitem received for export item");
    DBItem item;
    item.itemID = m_exportItemId;
    if (!m_room->getItem(item))
        return;
    if (isFolderType(item.type) && ensureContentLoaded(item, true))
        writeFolderExport(item);
    else if (isBoardType(item.type) && itemId == item.itemID)
        finishBoardExport(item);
}

void ContentTree::finishBoardExport(const DBItem& item)
{
    QList<DBSubItem*> subItems;
    // Leaves the export open when the sub-items are missing; their arrival calls this method
    // again.
    if (!m_room->getSubItems(item.itemID, subItems))
        return;
    // A background not at hand is asked for; the board is drawn without it meanwhile.
    if (item.dataID.isNotNull())
        if (DBData* data = m_room->getData(item.dataID, item.type, true))
            data->release();
    const QString path = m_exportPath;
    if (m_room->saveBoardImage(item, path)) {
        qCInfo(logCategoryContent).noquote() << QStringLiteral("___uEvent75   ___ Content file exported: ") + path;
        finishExportWith(1);
        return;
    }
    qCInfo(logCategoryContent).noquote() << QStringLiteral("Unable to write ") + path;
    finishExportWith(2);
}

// ---- Processing marks ----

namespace {

// The text is appended to the item's name, so state 1 shows "Intro.mp4 - converting...". State 0
// and unknown values add nothing.
QString processingSuffix(int state)
{
    switch (state) {
    case 1:
        return QCoreApplication::translate("ContentTree", " - converting...");
    case 2:
        return QCoreApplication::translate("ContentTree", " - processing...");
    case 3:
        return QCoreApplication::translate("ContentTree", " - compressing...");
    case 4:
        return QCoreApplication::translate("ContentTree", " - hosting...");
    default:
        return QString();
    }
}

} // namespace

void ContentTree::onProcessingStatus(const DBSubItem& subItem)
{
    if (subItem.type != SubItemTypeProcessingStatus)
        return;
    // Only a blob of exactly one byte carries a state; any other size, or none, counts as 0 and
    // clears the mark. A single byte of 2 gives an italic row ending in " - processing...".
    const int state = subItem.size == 1 && subItem.blob ? subItem.blob[0] : 0;
    DBItem item;
    item.itemID = subItem.itemID;
    if (!m_room->getItem(item))
        return;
    QStandardItem* row = m_room->findContentItem(item.itemID);
    if (!row)
        return;
    QFont font = row->font();
    // Changed on a copy of the row's own font, so its other attributes survive when it is set
    // back.
    font.setItalic(state > 0);
    row->setFont(font);
    // Built from the item's name and not from the text now shown, otherwise each new state would
    // be added behind the previous one.
    row->setData(item.name + processingSuffix(state), Qt::DisplayRole);
    if (state == 0)
        viewport()->update();
    tellHostedVideoView(item, state);
}

void ContentTree::onProcessingStatusRemoved(const DBSubItem& subItem)
{
    if (subItem.type != SubItemTypeProcessingStatus)
        return;
    DBItem item;
    item.itemID = subItem.itemID;
    if (!m_room->getItem(item))
        return;
    QStandardItem* row = m_room->findContentItem(item.itemID);
    if (!row)
        return;
    QFont font = row->font();
    font.setItalic(false);
    row->setFont(font);
    row->setData(item.name, Qt::DisplayRole);
    // Removal is reported to the video view as state 0, the same value it gets when a status says
    // that processing has ended.
    tellHostedVideoView(item, 0);
}

/*
 * Turns a queue of local paths into room items and feeds them to the room link one compressed
 * slice per call. sendNextChunk drives the work: with no message pending it finishes the previous
 * item, takes paths from the top of the list until startNextFile has built a message, then sends
 * one slice and returns. The two methods share their state through m_message and m_currentItem: no
 * message but a current item means a file whose last slice has gone out and which the room object
 * has not been told of yet. m_stop halts the sending after a refusal, a cancel or an emptied list,
 * while m_closing lets onCancel, the one way out, run only once.
 */
#include "ui/content/uploadContentDlg.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/platform.h"
#include "protocol/clientMetrics.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/annotation.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "store/jsonItems.h"
#include "store/transportable.h"
#include "store/urlItem.h"
#include "ui/content/contentFiles.h"
#include "ui/content/fileTransferDlg.h"
#include "ui/content/pathComponent.h"
#include "ui/foundation/pictureBytes.h"
#include "ui/models/storageLimit.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCodec>
#include <QTextDocument>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

namespace {

// These values go into item.type and data.type and travel with the item message, so they cannot be
// renumbered on this side alone.
enum UploadItemType : uint16_t {
    TypeImage = 2,
    TypeDocument = 3,
    TypeWhiteboard = 4,
    TypeFolder = 5,
    TypeNotes = 8,
    TypeText = 11,
    TypeImportedCard = 26,
    TypeImportedList = 27,
    TypeImportedTable = 28,
};
enum UploadSubItemType : uint16_t {
    SubItemThumbnail = 2,
    SubItemPlacement = 7,
};

// Percentages move only for messages longer than this.
constexpr quint32 kPercentFloorBytes = 100;
constexpr qint64 kKilo = 1024;
constexpr qint64 kMega = 1048576;

const char* const kNotesTitleMark = "Ostrel Palvek Notes";

// The path is taken by value, so the caller's string stays as it is.
QString removeAll(QString path, const QString& ending)
{
    return path.remove(ending, Qt::CaseInsensitive);
}

// Decodes with the character set the HTML itself declares, or UTF-8 when it declares none, and
// then looks for the mark anywhere in the document title.
bool isSavedNotes(const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForHtml(bytes, QTextCodec::codecForName("UTF-8"));
    QTextDocument document;
    document.setHtml(codec->toUnicode(bytes));
    return document.metaInformation(QTextDocument::DocumentTitle).contains(QLatin1String(kNotesTitleMark));
}

QByteArray pngOf(const QImage& picture)
{
    return pictureBytes(picture, "PNG");
}

} // namespace

// Only builds the widgets and sets the timer's interval. The timer starts in onSend, so a dialog
// that is never sent does no periodic work.
UploadContentDlg::UploadContentDlg(
    RoomApi* room, QWidget* roomWindow, const Guid& parentFolder, quint16 sortIndex, quint16 streamId)
    : BaseDialog(roomWindow)
    , m_room(room)
    , m_parentFolder(parentFolder)
    , m_sortIndex(sortIndex)
    , m_streamId(streamId)
{
    setObjectName(QStringLiteral("UploadContentDlg"));
    setModal(false);
    auto* column = new QVBoxLayout;
    column->setSpacing(15);
    m_countLabel = new QLabel(tr("Files to upload: %1").arg(0));
    m_metricsLabel = new QLabel;
    m_metricsLabel->setProperty("textType", QStringLiteral("small"));
    m_metricsLabel->hide();
    m_fileList = new QListWidget;
    m_statusLabel = new QLabel;
    m_statusLabel->setProperty("textType", QStringLiteral("small"));
    m_statusLabel->setWordWrap(true);
    m_statusLabel->hide();
    m_progress = new QProgressBar;
    m_progress->setMaximumHeight(15);
    // The bar is too low for its own text; the status line carries the percentage.
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->hide();
    m_uploadButton = new QPushButton(tr("Upload"));
    m_uploadButton->setAccessibleName(tr("Upload Files"));
    m_uploadButton->setFocusPolicy(Qt::StrongFocus);
    m_uploadButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"));
    m_cancelButton->setAccessibleName(tr("Cancel"));
    m_cancelButton->setFocusPolicy(Qt::StrongFocus);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_uploadButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    column->addWidget(m_countLabel);
    column->addWidget(m_metricsLabel);
    column->addWidget(m_fileList);
    column->addWidget(m_statusLabel);
    column->addWidget(m_progress);
    column->addLayout(buttons);
    mainWidget()->setLayout(column);
    connect(m_uploadButton, &QPushButton::clicked, this, &UploadContentDlg::onSend);
    connect(m_cancelButton, &QPushButton::clicked, this, &UploadContentDlg::onCancel);
    m_metricsTimer = new QTimer(this);
    m_metricsTimer->setInterval(kMetricIntervalMs);
    connect(m_metricsTimer, &QTimer::timeout, this, &UploadContentDlg::metricTimer);
}

// Drops the references still held when the dialog goes away in mid-transfer. Nothing is sent to
// the room from here: withdrawing a half-sent item is onCancel's task.
UploadContentDlg::~UploadContentDlg()
{
    releaseMessage();
    releaseItem();
    for (DBSubItem* sub : qAsConst(m_pendingSubItems))
        sub->release();
}

// ---- Names and texts ----

QString UploadContentDlg::shortenedName(const QString& name)
{
    if (name.size() <= kMaxNameChars)
        return name;
    // With a 70-character name ending in ".pdf" the dot is at 66 and the ending has 4 characters,
    // so the first 58 characters and the ending make 62. A dot in first place is not taken as the
    // start of an ending.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && name.size() - dot < kMaxNameChars) {
        const QString ending = name.mid(dot);
        return name.left(kMaxNameChars - ending.size()) + ending;
    }
    // No ending, or one too long to keep: the first characters.
    return name.left(kMaxNameChars);
}

QString UploadContentDlg::displayName(const QString& path, bool replaceColon)
{
    QString name = shortenedName(lastPathComponent(path));
    if (replaceColon)
        name.replace(QLatin1Char(':'), QLatin1Char('-'));
    return name;
}

// Exactly 1048576 bytes still read "1024.00 KB"; one byte more reads "1.00 MB".
QString UploadContentDlg::sentText(qint64 bytes)
{
    if (bytes <= kMega)
        return QString::number(double(bytes) / kKilo, 'f', 2) + QLatin1String(" KB");
    return QString::number(double(bytes) / kMega, 'f', 2) + QLatin1String(" MB");
}

QString UploadContentDlg::rateText(qint64 bytes)
{
    if (bytes <= kMega)
        return QString::number(double(bytes) / kKilo, 'f', 2) + QLatin1String(" KBps");
    return QString::number(double(bytes) / kMega, 'f', 2) + QLatin1String(" MBps");
}

// A file of exactly kMaxFileBytes is accepted.
QString UploadContentDlg::fileSizeRefusal(const QString& name, qint64 bytes)
{
    if (bytes <= kMaxFileBytes)
        return QString();
    return tr("\"%1\" cannot be uploaded: it is %2, and a room takes files of at most %3.")
        .arg(name, FileTransferDlg::formatSize(bytes), FileTransferDlg::formatSize(kMaxFileBytes));
}

int UploadContentDlg::queuedCount() const
{
    return m_fileList->count();
}

// Returns a reference, so the empty case needs an object that outlives the call. A reference to a
// real item's id is good only until releaseItem.
const Guid& UploadContentDlg::currentItemId() const
{
    static const Guid kNone;
    return m_currentItem ? m_currentItem->itemID : kNone;
}

void UploadContentDlg::setCountLabel(int count)
{
    m_countLabel->setText(tr("Files to upload: %1").arg(count));
}

// ---- The list ----

void UploadContentDlg::beginUpload(const QStringList& paths)
{
    for (const QString& path : paths)
        m_fileList->addItem(path);
    setCountLabel(paths.size());
    // Has to come before onSend: a refusal found here sets m_stop, and onSend then sends nothing.
    updateSummary();
    onSend();
}

// Does not start sending by itself: a running upload reaches the new paths when sendNextChunk next
// takes one from the list.
void UploadContentDlg::appendFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        m_fileList->addItem(path);
    // The file being sent has already left the list, so it is added back to the count.
    setCountLabel(m_fileList->count() + (m_inTransfer ? 1 : 0));
    updateSummary();
}

void UploadContentDlg::updateSummary()
{
    qint64 queued = 0;
    for (int i = 0; i < m_fileList->count(); ++i) {
        const QFileInfo info(m_fileList->item(i)->text());
        if (info.exists() && info.isFile())
            queued += info.size();
    }
    // Files already read count with the bytes actually read, queued ones with their present size
    // on disk. A directory adds nothing, since its contents are not known here.
    m_plannedBytes = m_takenBytes + queued;
    const int count = m_fileList->count() + (m_inTransfer ? 1 : 0);
    setTitle(tr("Upload %1 files.").arg(count)
        + tr(" Size %1 MB").arg(QString::number(double(m_plannedBytes) / kMega, 'f', 1)));
    // The storage limit is asked first, and the loop below stops at the first file that is too
    // large, so one message is shown however many files offend.
    QString refusal = storageLimitMessage(*m_room, queued);
    for (int i = 0; refusal.isEmpty() && i < m_fileList->count(); ++i) {
        const QFileInfo info(m_fileList->item(i)->text());
        if (info.isFile())
            refusal = fileSizeRefusal(displayName(info.filePath()), info.size());
    }
    if (!refusal.isEmpty())
        refuse(refusal);
    adjustSize();
}

// Cancel turns into "OK" but keeps its connection to onCancel, so confirming the refusal also
// withdraws an item that was partly sent when the refusal came.
void UploadContentDlg::refuse(const QString& message)
{
    m_stop = true;
    m_uploadButton->hide();
    m_progress->hide();
    m_metricsTimer->stop();
    m_metricsLabel->hide();
    m_cancelButton->setText(tr("OK"));
    // A screen reader names the button as it now reads.
    m_cancelButton->setAccessibleName(tr("OK"));
    m_statusLabel->setText(message);
    m_statusLabel->show();
}

// ---- Sending ----

qint64 UploadContentDlg::elapsedMs() const
{
    // The test clock need not start at zero, so its reading at onSend is subtracted.
    if (m_clockForTest)
        return m_clockForTest() - m_clockStart;
    return m_clock.isValid() ? m_clock.elapsed() : 0;
}

void UploadContentDlg::onSend()
{
    m_uploadButton->hide();
    m_statusLabel->show();
    // A refused upload keeps its refusal on show, without a progress that would never move.
    if (m_stop)
        return;
    m_progress->show();
    if (m_clockForTest)
        m_clockStart = m_clockForTest();
    // The clock runs before metricTimer is called, because the metrics are computed from the time
    // elapsed since this point.
    m_clock.start();
    m_metricsTimer->start();
    // Fills the metrics line at once; otherwise it would appear empty until the first tick a
    // second later.
    metricTimer();
    m_metricsLabel->show();
    adjustSize();
    sendNextChunk();
}

// May be called with nothing held. The pointer is cleared because sendNextChunk reads a null
// message as "next file due".
void UploadContentDlg::releaseMessage()
{
    if (m_message) {
        m_message->release();
        m_message = nullptr;
    }
}

void UploadContentDlg::releaseItem()
{
    if (m_currentItem) {
        m_currentItem->release();
        m_currentItem = nullptr;
    }
}

// The type name read from the file picks the cast, so each name must stay paired with its own
// class. An unreadable file or a type not listed leaves item.itemID null, and startNextFile then
// uploads the file as a plain document.
void UploadContentDlg::itemFromJsonFile(const QString& path, DBItem& item, DBData& data)
{
    item = DBItem();
    data = DBData();
    std::unique_ptr<Transportable> read(readItemFile(path));
    if (!read)
        return;
    const char* kind = read->loader()->typeName();
    const auto is = [kind](const char* name) { return std::strcmp(kind, name) == 0; };
    if (is(SurveyItem::kTypeName))
        static_cast<SurveyItem*>(read.get())->toDBItem(item, data);
    else if (is(TimerItem::kTypeName))
        static_cast<TimerItem*>(read.get())->toDBItem(item, data);
    else if (is(JsonURL::kTypeName))
        static_cast<JsonURL*>(read.get())->toDBItem(item, data);
    else if (is(JsonProfile::kTypeName))
        static_cast<JsonProfile*>(read.get())->toDBItem(item, data);
    else if (is(UrlItem::kTypeName))
        static_cast<UrlItem*>(read.get())->toDBItem(item, data);
    else if (is(JsonList::kTypeName))
        static_cast<JsonList*>(read.get())->toDBItem(item, data);
    else if (is(JsonTable::kTypeName))
        static_cast<JsonTable*>(read.get())->toDBItem(item, data);
}

// Centres the picture on a canvas of at least 640 by 480 and stores its corners in thousandths of
// that canvas. A 320 by 240 picture gets left 160 and top 120, hence the points (250, 250) and
// (750, 750). The item and data ids are copied into the result, so both must be set before the
// call.
DBSubItem* UploadContentDlg::makeImagePlacement(const DBItem& item, const DBData& data, const QImage& picture) const
{
    if (picture.isNull())
        return nullptr;
    const int width = picture.width();
    const int height = picture.height();
    const int canvasWidth = qMax(width, kCanvasSize.width());
    const int canvasHeight = qMax(height, kCanvasSize.height());
    // A picture as large as the canvas starts at 1, not 0. At 1280 by 960 the integer division
    // still gives (0, 0) and (1000, 1000).
    const int left = qMax(1, (canvasWidth - width) / 2);
    const int top = qMax(1, (canvasHeight - height) / 2);
    // Multiplied in 64 bits: a coordinate above 2147483 times 1000 would overflow an int.
    const auto across = [canvasWidth](int x) { return int(qint64(x) * 1000 / canvasWidth); };
    const auto down = [canvasHeight](int y) { return int(qint64(y) * 1000 / canvasHeight); };
    Annotation placement;
    placement.id = Guid::generate();
    placement.kind = Annotation::KindImage;
    placement.points = { QPoint(across(left), down(top)), QPoint(across(left + width), down(top + height)) };
    placement.rotation = 0.0;
    placement.scale = 1.0;
    placement.zoom = 1.0;
    placement.alpha = 255;
    placement.fontSize = 18.0;
    placement.fontFamily = QStringLiteral("Calibri");
    placement.fontWeight = QStringLiteral("Normal");
    // The stored spelling of the whiteboard's own placements.
    placement.fontStyle = QStringLiteral("Noraml");
    placement.background = 1;
    const QByteArray blob = RoomApi::annotationBlob(placement);
    return new DBSubItem(placement.id, item.itemID, m_room->roomId(), SubItemPlacement, blob.constData(),
        int32_t(blob.size()), data.dataID, data.size);
}

// A false result means only that this path gives no message to send, as with a folder or an empty,
// unreadable or invalid file. The caller goes on to the next path unless m_stop was set by a
// refusal here.
bool UploadContentDlg::startNextFile(const QString& givenPath)
{
    releaseMessage();
    m_inTransfer = false;
    QString path = givenPath;
    const QFileInfo info(path);
    if (info.isDir()) {
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        else if (path.endsWith(QLatin1Char('\\')))
            path.chop(1);
        QString name = lastPathComponent(path);
        if (name.isEmpty())
            name = QStringLiteral("folder");
        DBItem folder(Guid::generate(), m_room->roomId(), m_parentFolder, Guid(), m_sortIndex, name, TypeFolder, 0, 0);
        m_room->addItem(&folder);
        // The directory is not read here; its path is kept with the new folder's id, so that its
        // contents can be uploaded under that folder.
        m_pendingFolders.append({ m_parentFolder, folder.itemID, path });
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        VLOG << "Failed to open file.";
        return false;
    }
    // Grown since the list was sized: refused now, before its first byte goes.
    if (const QString refusal = fileSizeRefusal(displayName(path), file.size()); !refusal.isEmpty()) {
        VLOG << QStringLiteral("UploadContentDlg:   %1 too large to upload (%2 bytes)")
                    .arg(displayName(path))
                    .arg(file.size());
        refuse(refusal);
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();
    // An empty file produces no item at all.
    if (bytes.isEmpty()) {
        VLOG << "UploadContentDlg:   forget this file and move on";
        return false;
    }
    // Counts the bytes as read from disk, before any text compression below, to match the file
    // sizes updateSummary adds to them.
    m_takenBytes += bytes.size();

    enum class Kind { Plain, Notes, Text, Item, DataFile };
    Kind kind = Kind::Plain;
    DBItem item;
    DBData data;
    if (path.endsWith(QLatin1String(".html")) || path.endsWith(QLatin1String(".htm"))) {
        if (isSavedNotes(bytes)) {
            kind = Kind::Notes;
            // ".html" has to go first: removing ".htm" from "plan.html" would leave "planl".
            path = removeAll(removeAll(path, QStringLiteral(".html")), QStringLiteral(".htm"));
            bytes = compressText(bytes);
        }
    } else if (path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        kind = Kind::Text;
        bytes = compressText(bytes);
    } else if (path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        itemFromJsonFile(path, item, data);
        // A null id means the JSON was not a known exported item; the kind stays Plain and the
        // file goes up as a document.
        if (item.itemID.isNotNull())
            kind = Kind::Item;
    } else if (isDataStreamFileName(path)) {
        path = removeAll(path, QStringLiteral(".palvek"));
        kind = Kind::DataFile;
    }
    m_currentName = displayName(path);

    if (kind == Kind::Item) {
        // For these three types the data is the file's own bytes, stored as a document under the
        // file's name. Other exported items keep the name and data that toDBItem gave them.
        if (item.type == TypeImportedCard || item.type == TypeImportedList || item.type == TypeImportedTable) {
            item.name = m_currentName;
            data.setBlob(bytes.constData(), int32_t(bytes.size()));
            data.type = TypeDocument;
        }
        item.dataSize = data.size;
    } else if (kind == Kind::DataFile) {
        // The type of the item comes from the content of the file, not from its name.
        const DataFileContent content = readDataStreamFile(bytes);
        if (!content.valid)
            return false;
        data.setBlob(content.bytes.constData(), int32_t(content.bytes.size()));
        item.name = m_currentName;
        item.dataSize = data.size;
        item.type = uint16_t(content.dataType);
        data.type = uint16_t(content.dataType);
    } else {
        data.setBlob(bytes.constData(), int32_t(bytes.size()));
        item.name = m_currentName;
        item.dataSize = data.size;
        if (kind == Kind::Notes)
            item.type = TypeNotes;
        else if (kind == Kind::Text)
            item.type = TypeText;
        else if (imageTypeFromExtension(m_currentName) < kImageTypeOther)
            item.type = TypeImage;
        else
            item.type = TypeDocument;
        data.type = item.type;
    }

    // The first file takes the index given to the constructor and later ones count up from it:
    // starting at 7, three files get 7, 8 and 9. A file turned away above uses up no index.
    if (m_firstItemPlaced)
        ++m_sortIndex;
    m_firstItemPlaced = true;
    // Exported items get new ids too, so uploading the same file twice makes two separate items.
    // The ids must be set before the thumbnail, the placement and the message are made, since all
    // of them carry the ids.
    item.itemID = Guid::generate();
    item.roomID = m_room->roomId();
    item.parentID = m_parentFolder;
    item.sortIdx = m_sortIndex;
    item.dataID = Guid::generate();
    data.dataID = item.dataID;
    // Tests the path as it was given, because the local path may have lost an ending above.
    if (givenPath.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        m_pdfItems.append(item.itemID);

    // The deleter calls release, so the thumbnail's reference is dropped on every way out of the
    // method.
    std::unique_ptr<DBSubItem, void (*)(DBSubItem*)> thumbnail(nullptr, [](DBSubItem* s) { s->release(); });
    if (item.type == TypeImage) {
        QImage picture;
        picture.loadFromData(reinterpret_cast<const uchar*>(data.blob), data.size);
        if (!picture.isNull()) {
            const QByteArray png = pngOf(picture.scaled(kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            thumbnail.reset(new DBSubItem(Guid::generate(), item.itemID, m_room->roomId(), SubItemThumbnail,
                png.constData(), int32_t(png.size())));
        }
        // An undecodable picture gives no placement, and the method leaves before anything has
        // been sent or cached for it.
        DBSubItem* placement = makeImagePlacement(item, data, picture);
        if (!placement) {
            VLOG << "Not a valid image";
            VLOG << "Failed to add image content.";
            return false;
        }
        // Held back until the picture's message has gone out, because the placement refers to an
        // item the room must have first.
        m_pendingSubItems.append(placement);
        // Only the item becomes a whiteboard; data.type is left alone, so the data remains marked
        // as a picture.
        item.type = TypeWhiteboard;
        if (thumbnail)
            item.subitemsSize += thumbnail->size;
    }

    // The order of the parts is the wire format: the item, a count byte of 0 or 1, the thumbnail
    // if there is one, then the data.
    auto* message = new ObjMsg(OP_CONTENT_UPLOAD);
    item.write(*message);
    message->writeU8(thumbnail ? 1 : 0);
    if (thumbnail)
        thumbnail->write(*message);
    data.write(*message);
    message->finalize();
    m_message = message;
    m_messageLength = quint32(message->end());
    m_messageSent = 0;
    // Affects only the local copies made below, since the message has already been written.
    if (item.name.isEmpty())
        item.name = QStringLiteral("theitem");

    // The item enters the cache and the content total before its bytes have been sent. onCancel
    // has to undo both, so anything added here needs its counterpart there.
    Cache* cache = m_room->cache();
    cache->putItem(&item, false);
    if (thumbnail)
        cache->addSubItem(thumbnail.get(), true, false);
    // The cache may keep a reference of its own: the block it is given lives on the heap.
    auto* block = new DBData(data);
    cache->addData(block, isCacheableDataType(block->type));
    block->release();
    m_room->addToContentTotal(item.itemID);

    releaseItem();
    // A heap copy, since the local item ends with this call while the transfer goes on over many
    // calls.
    m_currentItem = new DBItem(item);
    m_currentDataSize = data.size;
    m_inTransfer = true;
    auto* begin = new ObjMsg(OP_CONTENT_UPLOAD_BEGIN);
    begin->writeUShort(m_streamId);
    // Announces the length before compression, the same measure in which m_messageSent counts the
    // slices.
    begin->writeU32(m_messageLength);
    m_room->send(begin, SendFlag::Request, SendStream(m_streamId));
    qCInfo(logCategoryContent).noquote() << QStringLiteral(
        "___uEvent70   ___ File import: %1 (%2 MB) to room(id=%3) item(id=%4)")
                                                .arg(m_currentName, QString::number(double(data.size) / kMega, 'f', 2),
                                                    QString::number(m_room->roomId()), item.itemID.toQString());
    return true;
}

void UploadContentDlg::sendPendingSubItems()
{
    for (DBSubItem* sub : qAsConst(m_pendingSubItems)) {
        m_room->addSubItem(sub, m_streamId);
        sub->release();
    }
    // Cleared after the releases so that the destructor does not release the same sub-items again.
    m_pendingSubItems.clear();
}

// Sends at most one slice per call and relies on being called again. The outer loop makes another
// round only when a round had nothing to send.
void UploadContentDlg::sendNextChunk()
{
    for (;;) {
        if (m_stop)
            return;
        if (!m_message) {
            // The previous file's last slice went out in an earlier call. The item is added to the
            // room's content tree here, before its placement is sent below.
            if (m_currentItem) {
                m_room->onAddContentItem(*m_currentItem);
                m_room->onContentTreeChanged();
                releaseItem();
                m_inTransfer = false;
            }
            setCountLabel(m_fileList->count());
            sendPendingSubItems();
            for (;;) {
                if (m_fileList->count() == 0) {
                    // The normal end also goes through onCancel. With no message left it withdraws
                    // nothing and just closes the dialog.
                    m_stop = true;
                    onCancel();
                    return;
                }
                const QString path = m_fileList->item(0)->text();
                // takeItem hands over ownership, so the entry is deleted here; its text was copied
                // out first.
                delete m_fileList->takeItem(0);
                if (startNextFile(path))
                    break;
                if (m_stop)
                    return;
            }
        }
        bool sent = false;
        if (m_messageSent < m_messageLength) {
            // A message of 40000 bytes goes out as slices of 16000, 16000 and 8000 bytes.
            const quint32 n = qMin<quint32>(m_messageLength - m_messageSent, kSliceBytes);
            // fromRawData does not copy, which works because qCompress has finished reading before
            // the message can be released.
            const QByteArray slice = qCompress(
                QByteArray::fromRawData(reinterpret_cast<const char*>(m_message->buffer()) + m_messageSent, int(n)));
            m_messageSent += n;
            // Counts uncompressed bytes, so the rate and the remaining time refer to content
            // rather than to network traffic.
            m_bytesSent += n;
            auto* chunk = new ObjMsg(OP_CONTENT_UPLOAD);
            chunk->writeUShort(m_streamId);
            // The compressed size is sent in 16 bits. Incompressible data grows slightly in
            // qCompress, so kSliceBytes must stay clear of 65535.
            chunk->writeUShort(uint16_t(slice.size()));
            chunk->writeBytes(slice.constData(), int32_t(slice.size()));
            m_room->send(chunk, SendFlag::Request, SendStream(m_streamId));
            sent = true;
        }
        // Below 100 bytes the divisor in the next line would be zero.
        if (m_messageLength > kPercentFloorBytes) {
            m_percent = int(m_messageSent / (m_messageLength / 100));
            m_statusLabel->setText(tr("Transferring: %1% of ").arg(m_percent) + m_currentName);
            // The rounded-down divisor can push the quotient of a short message past 100: 250
            // bytes give 250 / 2 = 125, beyond the bar's range.
            m_progress->setValue(qMin(m_percent, 100));
        }
        // A fast link's reports may keep the event loop from ever reaching the metrics timer: the
        // slices themselves keep the line due once a second.
        if (sent && m_metricsTimer->isActive() && elapsedMs() - m_lastMetricMs >= kMetricIntervalMs)
            metricTimer();
        if (m_messageSent < m_messageLength)
            return;
        // m_currentItem is kept on purpose: together with the null message it tells the next call
        // to finish this item.
        releaseMessage();
        if (sent)
            return;
    }
}

void UploadContentDlg::onCancel()
{
    // m_stop cannot serve as this guard, because it is already set when a refusal is confirmed or
    // the list has run out.
    if (m_closing)
        return;
    m_closing = true;
    m_stop = true;
    m_metricsTimer->stop();
    // True only while a file is partly sent. The room is told to drop the stream, and the total,
    // cache and tree entries made for the item are taken back.
    if (m_inTransfer && m_message && m_currentItem) {
        auto* cancel = new ObjMsg(OP_CONTENT_UPLOAD_CANCEL);
        cancel->writeUShort(m_streamId);
        m_room->send(cancel, SendFlag::Request, SendStream(m_streamId));
        const Guid id = m_currentItem->itemID;
        m_room->subtractFromContentTotal(id);
        m_room->cache()->removeItem(id, true);
        m_room->onItemRemoved(id);
        VLOG << QStringLiteral("___uEvent71   ___ File import cancelled: ") + m_currentName;
        releaseMessage();
        m_inTransfer = false;
    }
    hide();
    m_room->onContentReceived();
    // The dialog only hides itself; what becomes of the object is left to the receiver of the
    // signal.
    emit shutdown(this);
}

// QDialog calls this for the Escape key, which must withdraw a running transfer just as the button
// does.
void UploadContentDlg::reject()
{
    onCancel();
}

void UploadContentDlg::closeEvent(QCloseEvent* event)
{
    // Closing decides nothing by itself: the upload ends through onCancel.
    event->ignore();
    onCancel();
}

void UploadContentDlg::showEvent(QShowEvent* event)
{
    BaseDialog::showEvent(event);
    adjustSize();
}

// Called by the timer, by onSend and by sendNextChunk, about a second apart while sending. The
// bytes since the previous call can therefore be shown as the rate per second.
void UploadContentDlg::metricTimer()
{
    m_lastMetricMs = elapsedMs();
    if (m_metricsTimer->isActive())
        m_metricsTimer->start(); // the next tick a whole interval from this one
    const qint64 delta = m_bytesSent - m_previousSent;
    m_previousSent = m_bytesSent;
    const qint64 seconds = elapsedMs() / 1000;
    // The estimate uses the average since the start, not the displayed rate. With 3000000 of
    // 10000000 bytes sent in 6 seconds, the average is 500000 and 14 seconds remain, shown as
    // "0:00:14". The divisor is at least 1 for the first second.
    const qint64 rate = m_bytesSent / qMax<qint64>(seconds, 1);
    // With nothing sent yet the time left reads zero. The message bytes include item fields and
    // may be compressed text, so they can exceed the planned file sizes; the difference is kept
    // from going negative.
    const qint64 left = rate > 0 ? qMax<qint64>(m_plannedBytes - m_bytesSent, 0) / rate : 0;
    const QString timeLeft = QTime(0, 0).addSecs(int(left)).toString(QStringLiteral("H:mm:ss"));
    m_metricsLabel->setText(
        tr("Sent: %1     Rate: %2     Estimated time left: %3").arg(sentText(m_bytesSent), rateText(delta), timeLeft));
    adjustSize();
}

/*
 * Runs one file transfer from the dialog's side, as sender or receiver depending on m_sending. The
 * sender's path goes from onSend and buildOffer to startSending, then sendNextChunk moves one
 * chunk per call. The receiver's path goes from onSend through the folder chooser, onFinished and
 * onDirectory to onAcceptTransfer, after which startReceiving and writeChunk fill m_file. The list
 * widget doubles as the queue of files still to go, so its first row is removed as each file ends.
 * Endings, normal or not, meet in onCancel, whose m_closing flag makes later calls return early
 * and which schedules onShutdown.
 */
#include "ui/content/fileTransferDlg.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/clientMetrics.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "ui/content/pathComponent.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSizeGrip>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr double kMega = 1048576.0;

// A character that ends an offered name: a control character (a NUL or a line break among them) or a
// line or paragraph separator.
bool endsName(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

// The offered text up to where the name ends.
QString offeredNameText(const QString& offered)
{
    // "a.txt", a line break and "b" give "a.txt"; an offered name that starts with a control
    // character gives an empty text.
    int end = 0;
    while (end < offered.size() && !endsName(offered.at(end)))
        ++end;
    return offered.left(end);
}

// What the receiving list shows of an offered name: the name a file lands under, or, for a name that
// can land nowhere, the offered text up to where it ends.
QString shownOfferedName(const QString& offered)
{
    const QString name = FileTransferDlg::receivedFileName(offered);
    return name.isEmpty() ? offeredNameText(offered) : name;
}

// The last folder a received transfer went to in this run; empty before the first.
QString& lastSaveDirectoryRef()
{
    // One value shared by all the dialogs of the process, so a second transfer's chooser opens
    // where the first one saved. The reference lets the setter write through it.
    static QString folder;
    return folder;
}

} // namespace

// Takes the part after the last slash or backslash, whichever comes later, then strips its leading
// dots. "docs/a\.notes.txt" gives "notes.txt", while "../.." gives an empty name. Running it on
// its own result changes nothing, and this lets the list rows, the begin message and the overwrite
// check be compared through it.
QString FileTransferDlg::receivedFileName(const QString& offered)
{
    const QString name = offeredNameText(offered);
    // lastIndexOf gives -1 for a separator that is absent; with neither present, cut + 1 is 0 and
    // the whole name is kept.
    const int cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString last = name.mid(cut + 1);
    // A leading dot would hide the file (and "." or ".." name no file at all).
    int dots = 0;
    while (dots < last.size() && last.at(dots) == QLatin1Char('.'))
        ++dots;
    return last.mid(dots);
}

QString FileTransferDlg::saveChooserDirectory()
{
    const QString& last = lastSaveDirectoryRef();
    // The folder is looked up on disk each time, because it can be deleted or unmounted between
    // two transfers.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void FileTransferDlg::setLastSaveDirectory(const QString& folder)
{
    lastSaveDirectoryRef() = folder;
}

// The megabyte form starts only above 1048576, and the KB form drops the fraction: 1025 gives "1
// KB", 1048576 gives "1024 KB" and 1572864 gives "1.50 MB".
QString FileTransferDlg::formatSize(int64_t bytes)
{
    if (double(bytes) > kMega)
        return QString::number(double(bytes) / kMega, 'f', 2) + QLatin1String(" MB");
    if (bytes <= 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    return QStringLiteral("%1 KB").arg(bytes / 1024);
}

// Escapes the name by writing it as a one-element JSON array and cutting the brackets and quotes
// off again.
QString FileTransferDlg::receivedFileReportText(uint64_t senderId, const QString& name)
{
    // The JSON form of the string, without its quotes.
    QString quoted
        = QString::fromUtf8(QJsonDocument::fromVariant(QVariantList { name }).toJson(QJsonDocument::Compact));
    // The compact array starts with a bracket and a quote and ends with a quote and a bracket, two
    // characters each side. The name a"b becomes ["a\"b"], 8 characters, of which the middle 4,
    // a\"b, stay. The quotes come back from the template below.
    quoted = quoted.mid(2, quoted.size() - 4);
    // The name goes in with the last arg call, so a "%1" inside a file name is left as it is
    // instead of being taken for a placeholder.
    return QStringLiteral("{\"fromUserId\":%1,\"fileName\":\"%2\"}").arg(senderId).arg(quoted);
}

FileTransferDlg::FileTransferDlg(RoomApi* room, const QStringList& files, uint16_t transferId, uint64_t senderId,
    uint64_t recipientId, const QString& peerName, bool sending, QWidget* parent)
    : BaseDialog(parent)
    , m_room(room)
    , m_transferId(transferId)
    , m_senderId(senderId)
    , m_recipientId(recipientId)
    , m_peerName(peerName)
    , m_sending(sending)
{
    setObjectName(QStringLiteral("FileTransferDlg"));
    auto* column = new QVBoxLayout;
    m_warningLabel = plainLabel(tr("* Use caution as files are not virus checked *"));
    m_warningLabel->setStyleSheet(QStringLiteral("color:red"));
    m_warningLabel->setVisible(!sending);
    // The labels show peer names and offered file names: as text, never as markup.
    m_countLabel = plainLabel();
    m_metricLabel = plainLabel();
    m_metricLabel->setProperty("textType", QStringLiteral("small"));
    m_metricLabel->hide();
    m_fileList = new QListWidget;
    m_fileList->setMinimumWidth(400);
    m_fileList->setSelectionMode(QAbstractItemView::NoSelection);
    // The sender's rows hold full local paths, which are opened later from the row text. The
    // receiver's rows hold names already cut down, so what the user reads is what receivedFileName
    // will yield again when the file arrives.
    for (const QString& f : files)
        m_fileList->addItem(sending ? f : shownOfferedName(f));
    m_statusLabel = plainLabel();
    m_statusLabel->setProperty("textType", QStringLiteral("small"));
    m_statusLabel->hide();
    m_progress = new QProgressBar;
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setMaximumHeight(15);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_actionButton = new QPushButton(sending ? tr("Send") : tr("Accept"));
    m_actionButton->setAccessibleName(sending ? tr("Send files") : tr("Accept files"));
    m_actionButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"));
    m_cancelButton->setAccessibleName(tr("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_actionButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    column->addWidget(m_warningLabel);
    column->addWidget(m_countLabel);
    column->addWidget(m_metricLabel);
    column->addWidget(m_fileList);
    column->addWidget(m_statusLabel);
    column->addWidget(m_progress);
    column->addLayout(buttons);
    column->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);
    mainWidget()->setLayout(column);
    connect(m_actionButton, &QPushButton::clicked, this, &FileTransferDlg::onSend);
    connect(m_cancelButton, &QPushButton::clicked, this, &FileTransferDlg::onCancel);
    m_metricTimer = new QTimer(this);
    m_metricTimer->setInterval(kMetricIntervalMs);
    connect(m_metricTimer, &QTimer::timeout, this, &FileTransferDlg::metricTimer);
    setCountLabel();
    // Only the sender can measure the files. The receiver's title shows a size of 0 until
    // setFileList brings the total from the offer.
    if (sending)
        computeSendTotal();
    else
        updateTitle();
}

// The folder chooser is made without a parent, so Qt does not delete it along with this dialog.
// m_chooser is a QPointer and reads null if the chooser has already gone.
FileTransferDlg::~FileTransferDlg()
{
    if (m_chooser)
        m_chooser->deleteLater();
}

QFileDialog* FileTransferDlg::directoryChooser() const
{
    return m_chooser;
}

QString FileTransferDlg::titleText() const
{
    // The two halves are filled in separately and then joined, so a "%1" in the peer's name cannot
    // swallow the size.
    return (m_sending ? tr("Send files to: %1") : tr("Files from: %1")).arg(m_peerName)
        + tr("  Transfer size %1").arg(formatSize(m_totalSize));
}

void FileTransferDlg::updateTitle()
{
    setTitle(titleText());
}

void FileTransferDlg::setCountLabel()
{
    m_countLabel->setText(
        (m_sending ? tr("Files to transfer: %1") : tr("Files to receive: %1")).arg(m_fileList->count()));
}

// Opens each file instead of only asking for its size, so that unreadable files add nothing to the
// total. They stay in the list and are still named in the offer; sendNextChunk passes over them.
// The total matters beyond the title, since the receiver refuses files that go past it.
void FileTransferDlg::computeSendTotal()
{
    m_totalSize = 0;
    for (int i = 0; i < m_fileList->count(); ++i) {
        QFile f(m_fileList->item(i)->text());
        if (f.open(QIODevice::ReadOnly))
            m_totalSize += f.size();
    }
    updateTitle();
}

void FileTransferDlg::setFileList(int64_t totalSize)
{
    m_totalSize = totalSize;
    updateTitle();
}

bool FileTransferDlg::matches(uint64_t senderId, uint64_t recipientId, uint16_t transferId) const
{
    return senderId == m_senderId && recipientId == m_recipientId && transferId == m_transferId;
}

// Each message of a transfer starts with these three fields in this order, the same three that
// matches compares. Callers append their own fields after them.
ObjMsg* FileTransferDlg::message(uint16_t opcode) const
{
    auto* msg = new ObjMsg(opcode);
    msg->writeU64(m_senderId);
    msg->writeU64(m_recipientId);
    msg->writeUShort(m_transferId);
    return msg;
}

void FileTransferDlg::sendMessage(ObjMsg* msg)
{
    // The transfer id doubles as the stream number, so the progress of this transfer's stream can
    // be told from that of others.
    m_room->send(msg, SendFlag::Transient, SendStream(m_transferId));
}

// Writes the total, the number of names and then the names, in row order. The names are the last
// components of the paths, not the full local paths held in the rows.
ObjMsg* FileTransferDlg::buildOffer() const
{
    if (m_fileList->count() == 0)
        return nullptr;
    ObjMsg* offer = message(OP_FILETRANSFER_OFFER);
    offer->writeInt64(m_totalSize);
    offer->writeU32(uint32_t(m_fileList->count()));
    for (int i = 0; i < m_fileList->count(); ++i)
        offer->writeString(lastPathComponent(m_fileList->item(i)->text()));
    return offer;
}

// ---- Clock and progress ----

void FileTransferDlg::startClock()
{
    // The start has to be stored before metricTimer runs below, because elapsedMs subtracts it.
    if (m_clockForTest)
        m_clockStart = m_clockForTest();
    m_clock.start();
    m_metricTimer->start();
    // Called once directly so that the label has its text when it is shown; the timer's first tick
    // comes only after a full interval.
    metricTimer();
    m_metricLabel->show();
}

qint64 FileTransferDlg::elapsedMs() const
{
    if (m_clockForTest)
        return m_clockForTest() - m_clockStart;
    return m_clock.isValid() ? m_clock.elapsed() : 0;
}

void FileTransferDlg::metricTimer()
{
    // At least one second is assumed, which avoids a division by zero in the call made by
    // startClock. The rate is the average since the start in bytes per second: 5000000 bytes after
    // 10 seconds give 500000, shown as "500.00 kbs".
    const int64_t seconds = qMax<int64_t>(elapsedMs() / 1000, 1);
    const int64_t rate = m_transferred / seconds;
    int32_t left = 0;
    QString rateText;
    // A rate of 0, as before the first chunk, must not reach the division for the time left.
    if (rate >= 1) {
        left = int32_t(m_totalSize - m_transferred) / int32_t(qMin<int64_t>(rate, INT32_MAX));
        rateText = rate <= 1000000 ? QString::number(double(rate) / 1000.0, 'f', 2) + QLatin1String(" kbs")
                                   : QString::number(double(rate) / 1000000.0, 'f', 2) + QLatin1String(" mbs");
    } else {
        left = int32_t(m_totalSize - m_transferred);
        rateText = QString::number(0.001, 'f', 2) + QLatin1String(" kbs");
    }
    const QString timeLeft = QTime(0, 0).addSecs(left).toString(QStringLiteral("H:mm:ss"));
    m_metricLabel->setText(
        tr("Sent: %1     Rate: %2     Estimated time left: %3").arg(formatSize(m_transferred), rateText, timeLeft));
}

void FileTransferDlg::showProgress(const QString& name)
{
    // The name is joined on after the percentage has been filled in, so percent signs in it stay
    // as they are.
    m_statusLabel->setText(tr("Transferring: %1% of ").arg(m_percent) + name);
    m_progress->setValue(qBound(0, m_percent, 100));
}

// ---- The action button ----

void FileTransferDlg::onSend()
{
    m_actionButton->hide();
    if (m_sending) {
        // Built before the state changes: with no files there is nothing to wait for, and
        // m_offeredOrAccepted stays false.
        ObjMsg* offer = buildOffer();
        if (!offer) {
            m_statusLabel->setText(tr("No files to transfer."));
            m_statusLabel->show();
            return;
        }
        m_statusLabel->setText(tr("Waiting for %1 to Accept.").arg(m_peerName));
        m_statusLabel->show();
        adjustSize();
        m_offeredOrAccepted = true;
        sendMessage(offer);
        return;
    }
    // The chooser runs without blocking, and its answer comes later through onFinished. Chunks,
    // cancels and timers keep being handled meanwhile, so the transfer may already be closing when
    // the user answers.
    auto* chooser = new QFileDialog(nullptr, tr("Select Save Directory"), saveChooserDirectory());
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    m_chooser = chooser;
    connect(chooser, &QDialog::finished, this, &FileTransferDlg::onFinished);
    chooser->setModal(true);
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

// Dismissing the chooser declines the offer. The chooser is released here in both cases, and
// m_chooser is cleared so that onShutdown and the destructor find nothing left to release.
void FileTransferDlg::onFinished(int result)
{
    QFileDialog* chooser = m_chooser;
    if (result == QDialog::Accepted && chooser) {
        // The folder typed or selected, not the one the chooser was showing (selectedFiles gives that one when
        // nothing was chosen).
        const QStringList chosen = chooser->selectedFiles();
        onDirectory(chosen.isEmpty() ? chooser->directory().absolutePath() : QDir(chosen.first()).absolutePath());
    } else
        onReject();
    if (chooser)
        chooser->deleteLater();
    m_chooser = nullptr;
}

void FileTransferDlg::onReject()
{
    // onCancel has already sent its own reject or cancel message by then; a second answer is not
    // sent.
    if (m_closing)
        return;
    sendMessage(message(OP_FILETRANSFER_REJECT));
}

// Stores the folder with a trailing slash, since file names are appended to it directly, then
// either accepts at once or asks first when at least one offered name is already taken there.
void FileTransferDlg::onDirectory(const QString& path)
{
    m_saveDirectory = path + QLatin1Char('/');
    setLastSaveDirectory(path);
    bool exists = false;
    for (int i = 0; i < m_fileList->count(); ++i) {
        const QString name = receivedFileName(m_fileList->item(i)->text());
        // Names that can land nowhere are left out. With an empty name the path would be the
        // folder itself, which exists, and the question would come up for no reason.
        if (!name.isEmpty() && QFileInfo::exists(m_saveDirectory + name))
            exists = true;
    }
    if (!exists) {
        onAcceptTransfer();
        return;
    }
    auto* question = new VBasicDialog(this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setObjectName(QStringLiteral("overwriteQuestion"));
    question->setTitle(gFullProductName);
    question->setText(
        tr("Some of the files with the same names exist under this directory.\nDo you want to overwrite them?"));
    question->setButtons(VBasicDialog::kButtonsOkCancel);
    question->setAcceptDefault(false);
    // The question does not block either; its answer arrives as a signal. OK goes on to the
    // acceptance, while Cancel ends the whole transfer rather than returning to the folder choice.
    connect(question, &QDialog::accepted, this, &FileTransferDlg::onAcceptTransfer);
    connect(question, &QDialog::rejected, this, &FileTransferDlg::onCancel);
    question->showModeless();
}

void FileTransferDlg::onAcceptTransfer()
{
    // The overwrite question can be answered after the peer has cancelled; nothing may be accepted
    // then.
    if (m_closing)
        return;
    // Set before the message goes out, because startReceiving and writeChunk ignore what arrives
    // while it is false. It also makes a later onCancel send a cancel instead of a reject.
    m_offeredOrAccepted = true;
    m_actionButton->hide();
    m_statusLabel->show();
    m_progress->show();
    sendMessage(message(OP_FILETRANSFER_ACCEPT));
    // Start time of the first file for the usage report; completeReceivedFile sets it again for
    // each file that follows.
    m_fileStart = uint64_t(fileTimeNow());
    startClock();
}

// ---- Sending ----

void FileTransferDlg::startSending()
{
    if (m_closing)
        return;
    m_sendingActive = true;
    m_statusLabel->show();
    m_progress->show();
    startClock();
    sendNextChunk();
}

// Sends at most one data chunk per call. The loop only goes round to get past files that do not
// open, empty files and files that have been read to the end. A 40000-byte file goes out as 16000,
// 16000 and 8000 bytes over three calls; the fourth reads nothing, closes it and starts the next
// file in the same call.
void FileTransferDlg::sendNextChunk()
{
    if (!m_sendingActive || m_closing)
        return;
    for (;;) {
        QByteArray chunk;
        int64_t position = 0;
        if (m_file.isOpen()) {
            position = m_file.pos();
            chunk = m_file.read(kChunkBytes);
        } else {
            if (m_fileList->count() == 0) {
                m_sendingActive = false;
                // Running out of files is the normal end too, and it takes the same way out: the
                // cancel message, the stopped clock and the delayed shutdown.
                onCancel();
                return;
            }
            m_file.setFileName(m_fileList->item(0)->text());
            if (!m_file.open(QIODevice::ReadOnly)) {
                VLOG << "Failed to open file.";
                // No begin message has been sent for this file yet, so it can be dropped from the
                // queue without telling the receiver.
                delete m_fileList->takeItem(0);
                setCountLabel();
                continue;
            }
            m_fileSize = m_file.size();
            m_fileName = lastPathComponent(m_fileList->item(0)->text());
            VLOG << QStringLiteral("___uEvent20   ___ Starting file transfer of %1 (%2)")
                        .arg(m_fileName, formatSize(m_fileSize));
            // The first chunk is read together with the opening, so position stays 0 for it and an
            // empty file is recognised in this same pass.
            chunk = m_file.read(kChunkBytes);
            // An empty file is announced too: the receiver makes it at once.
            ObjMsg* begin = message(OP_FILETRANSFER_BEGIN);
            begin->writeString(m_fileName);
            begin->writeInt64(m_fileSize);
            sendMessage(begin);
        }
        if (chunk.isEmpty()) {
            m_file.close();
            emit sentFile(m_fileName);
            delete m_fileList->takeItem(0);
            setCountLabel();
            continue;
        }
        const QByteArray packed = qCompress(chunk);
        ObjMsg* data = message(OP_FILETRANSFER);
        // The length field has 16 bits. At most 16000 bytes go into qCompress, and data that does
        // not shrink grows only slightly, so the packed size stays well below 65535.
        data->writeUShort(uint16_t(packed.size()));
        data->writeBytes(packed.constData(), int32_t(packed.size()));
        sendMessage(data);
        m_transferred += chunk.size();
        // Measured from where the chunk began, not where it ended: the three chunks of a
        // 40000-byte file show 0, 40 and 80 percent.
        m_percent = m_fileSize > 0 ? int(position * 100 / m_fileSize) : 100;
        showProgress(m_fileName);
        return;
    }
}

void FileTransferDlg::onDeclined()
{
    m_sendingActive = false;
    m_fileList->hide();
    m_statusLabel->hide();
    m_progress->hide();
    // The button is still connected to onCancel, so "Close" takes the usual way out, and the
    // window stays up until then for the user to read the text.
    m_cancelButton->setText(tr("Close"));
    m_cancelButton->setDefault(true);
    m_countLabel->setFont(QFont(QStringLiteral("Verdana"), 12));
    m_countLabel->setText(tr("%1 has declined your file transfer.").arg(m_peerName));
    adjustSize();
}

// ---- Receiving ----

void FileTransferDlg::startReceiving(const QString& name, int64_t size)
{
    if (m_closing)
        return;
    // Before the acceptance there is no folder to write into.
    if (!m_offeredOrAccepted) {
        VLOG << "File transfer begin before acceptance ignored: " << name;
        return;
    }
    const QString component = receivedFileName(name);
    bool offered = false;
    for (int i = 0; i < m_fileList->count(); ++i)
        offered = offered || receivedFileName(m_fileList->item(i)->text()) == component;
    if (component.isEmpty() || !offered || size < 0) {
        VLOG << "File transfer begin names a file that was not offered; cancelling: " << name;
        onCancel();
        return;
    }
    // The files together never pass the total the user accepted; with each file held to its own size,
    // the first byte beyond that total is refused too.
    const int64_t remaining = m_totalSize - m_transferred;
    // With 50000 bytes accepted and 40000 received, a file of 10000 bytes may start and one of
    // 10001 ends the transfer.
    if (size > remaining) {
        VLOG << "File transfer begin announces " << size << " bytes where " << qMax<int64_t>(remaining, 0)
             << " of the accepted total remain; cancelling";
        onCancel();
        return;
    }
    // A file still short of its size can no longer be finished.
    if (m_file.isOpen()) {
        VLOG << "File transfer begin before the last file was complete; its part is removed";
        // Has to come before m_file gets its new name below, since the removal works on the name
        // it still holds.
        dropPartialFile();
    }
    m_fileSize = size;
    m_fileReceived = 0;
    m_fileName = component;
    VLOG << QStringLiteral("___uEvent21   ___ Received file transfer of %1 (%2)").arg(component, formatSize(size));
    m_percent = 0;
    showProgress(component);
    m_file.setFileName(m_saveDirectory + component);
    // Truncates an existing file of that name; onDirectory has asked about those before the
    // acceptance. If the open fails, onCancel finds no open file and removes nothing.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        VLOG << "Can't open file system for writing files.  Cancelling File Transfer";
        onCancel();
        return;
    }
    // The sender sends no data chunk for an empty file, so writeChunk would never get to complete
    // it.
    if (size == 0) {
        m_percent = 100;
        showProgress(component);
        completeReceivedFile();
    }
}

// Checks a chunk step by step before a byte reaches the disk, and ends the whole transfer at the
// first check that fails. Once the bytes are written it advances the totals and completes the file
// when its announced size is reached.
void FileTransferDlg::writeChunk(uint16_t length, const uint8_t* bytes)
{
    if (m_closing)
        return;
    if (!m_offeredOrAccepted) {
        VLOG << "File transfer chunk before acceptance ignored";
        return;
    }
    if (!m_file.isOpen()) {
        onCancel();
        return;
    }
    // The declared size comes first: more than one chunk's worth is refused before anything is allocated.
    const uint32_t declared = length >= 4 && bytes
        ? (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3])
        : 0;
    // qCompress puts the unpacked length in front as four bytes, highest first. The bytes 0, 0,
    // 0x3E, 0x80 declare 16000 and pass; 0x81 as the last one declares 16001 and does not. A null
    // pointer or fewer than four bytes count as 0.
    if (declared == 0 || declared > uint32_t(kChunkBytes)) {
        VLOG << "File transfer chunk declares " << declared << " bytes; cancelling";
        onCancel();
        return;
    }
    const QByteArray plain = qUncompress(bytes, int(length));
    // qUncompress gives an empty array for damaged data; the second test catches data that unpacks
    // to another length than it declares.
    if (plain.isEmpty() || uint32_t(plain.size()) != declared) {
        VLOG << "File transfer chunk does not decompress; cancelling";
        onCancel();
        return;
    }
    // Tested before the write, so the file never grows past its announced size. With 16000 of
    // 20000 bytes in, a chunk of 4000 completes the file and one of 4001 ends the transfer.
    if (m_fileReceived + plain.size() > m_fileSize) {
        VLOG << "File transfer chunk passes the announced size; cancelling";
        onCancel();
        return;
    }
    if (m_file.write(plain) != plain.size()) {
        VLOG << "Failed to write to open file. Cancelling File Transfer";
        onCancel();
        return;
    }
    // m_transferred runs over all the files and feeds the rate and the accepted total;
    // m_fileReceived starts again at 0 with each file and feeds the percentage.
    m_transferred += plain.size();
    m_fileReceived += plain.size();
    m_percent = m_fileSize > 0 ? int(m_fileReceived * 100 / m_fileSize) : 100;
    showProgress(m_fileName);
    if (m_fileReceived >= m_fileSize)
        completeReceivedFile();
}

// Reports the file with its start and end times, then moves on to the next. The row is removed
// before the count label and m_fileStart are set, because both depend on the number of files left.
void FileTransferDlg::completeReceivedFile()
{
    const uint64_t end = uint64_t(fileTimeNow());
    const QString name = QFileInfo(m_file.fileName()).fileName();
    const int64_t size = m_file.size();
    m_file.close();
    delete m_fileList->takeItem(0);
    // The report takes a 32-bit size, so larger files are reported as 2147483647 bytes.
    if (m_report)
        m_report(m_fileStart, end, int32_t(qMin<int64_t>(size, INT32_MAX)), receivedFileReportText(m_senderId, name));
    setCountLabel();
    m_fileStart = m_fileList->count() > 0 ? uint64_t(fileTimeNow()) : 0;
}

// On the receiving side an open m_file is an unfinished one, since completeReceivedFile closes
// each file it finishes; files already received therefore stay. m_transferred is not lowered, so
// the removed bytes still count against the accepted total.
void FileTransferDlg::dropPartialFile()
{
    if (m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
}

// ---- Ending ----

void FileTransferDlg::cancelTransfer()
{
    onCancel();
}

// The one way out for the button, the window's close, the peer's cancel, failed checks and the
// sender's last file. It runs once; further calls return at m_closing.
void FileTransferDlg::onCancel()
{
    if (m_closing)
        return;
    m_closing = true;
    m_sendingActive = false;
    m_metricTimer->stop();
    if (m_sending || m_offeredOrAccepted) {
        sendMessage(message(OP_FILETRANSFER_CANCEL));
    } else {
        sendMessage(message(OP_FILETRANSFER_REJECT));
        VLOG << "User cancelled receipt of file transfer";
    }
    // The sender's m_file is the user's own original, so it is only closed. Removing it, as is
    // done with a partly received file, would delete the source.
    if (m_sending)
        m_file.close();
    else
        dropPartialFile();
    m_fileStart = 0;
    // The shutdown signal waits for the event loop, so that callers such as writeChunk or
    // closeEvent return before a listener can dispose of the dialog.
    QTimer::singleShot(kShutdownDelayMs, this, &FileTransferDlg::onShutdown);
}

void FileTransferDlg::onShutdown()
{
    // The transfer can end while the user is still choosing a folder; the chooser is a window of
    // its own and would otherwise stay on screen.
    if (m_chooser) {
        m_chooser->hide();
        m_chooser->deleteLater();
        m_chooser = nullptr;
    }
    emit shutdown(this);
}

void FileTransferDlg::closeEvent(QCloseEvent* event)
{
    // The first close is turned into a cancel, so the peer is told and files are tidied up. A
    // close that comes once m_closing is set goes through.
    if (!m_closing) {
        event->ignore();
        onCancel();
        return;
    }
    BaseDialog::closeEvent(event);
}

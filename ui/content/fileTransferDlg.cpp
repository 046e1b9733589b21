#include "ui/content/fileTransferDlg.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "ui/content/pathComponent.h"
#include "ui/foundation/sharedFonts.h"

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

// A peer's name reduced to one path component, or empty when nothing usable is left.
QString safeComponent(const QString& name)
{
    const int cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString last = name.mid(cut + 1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return QString();
    return last;
}

} // namespace

QString FileTransferDlg::formatSize(int64_t bytes)
{
    if (double(bytes) > kMega)
        return QString::number(double(bytes) / kMega, 'f', 2) + QLatin1String(" MB");
    if (bytes <= 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    return QStringLiteral("%1 KB").arg(bytes / 1024);
}

QString FileTransferDlg::receivedFileReportText(uint64_t senderId, const QString& name)
{
    // The JSON form of the string, without its quotes.
    QString quoted
        = QString::fromUtf8(QJsonDocument::fromVariant(QVariantList { name }).toJson(QJsonDocument::Compact));
    quoted = quoted.mid(2, quoted.size() - 4);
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
    m_warningLabel = new QLabel(tr("* Use caution as files are not virus checked *"));
    m_warningLabel->setStyleSheet(QStringLiteral("color:red"));
    m_warningLabel->setVisible(!sending);
    m_countLabel = new QLabel;
    m_metricLabel = new QLabel;
    m_metricLabel->setProperty("textType", QStringLiteral("small"));
    m_metricLabel->hide();
    m_fileList = new QListWidget;
    m_fileList->setMinimumWidth(400);
    m_fileList->setSelectionMode(QAbstractItemView::NoSelection);
    for (const QString& f : files)
        m_fileList->addItem(f);
    m_statusLabel = new QLabel;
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
    if (sending)
        computeSendTotal();
    else
        updateTitle();
}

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
    m_room->send(msg, SendFlag::Transient, SendStream(m_transferId));
}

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
    if (m_clockForTest)
        m_clockStart = m_clockForTest();
    m_clock.start();
    m_metricTimer->start();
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
    const int64_t seconds = qMax<int64_t>(elapsedMs() / 1000, 1);
    const int64_t rate = m_transferred / seconds;
    int32_t left = 0;
    QString rateText;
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
    m_statusLabel->setText(tr("Transferring: %1% of ").arg(m_percent) + name);
    m_progress->setValue(qBound(0, m_percent, 100));
}

// ---- The action button ----

void FileTransferDlg::onSend()
{
    m_actionButton->hide();
    if (m_sending) {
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
    auto* chooser = new QFileDialog(nullptr, tr("Select Save Directory"));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    m_chooser = chooser;
    connect(chooser, &QDialog::finished, this, &FileTransferDlg::onFinished);
    chooser->setModal(true);
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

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
    if (m_closing)
        return;
    sendMessage(message(OP_FILETRANSFER_REJECT));
}

void FileTransferDlg::onDirectory(const QString& path)
{
    m_saveDirectory = path + QLatin1Char('/');
    bool exists = false;
    for (int i = 0; i < m_fileList->count(); ++i) {
        const QString name = safeComponent(m_fileList->item(i)->text());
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
    connect(question, &QDialog::accepted, this, &FileTransferDlg::onAcceptTransfer);
    connect(question, &QDialog::rejected, this, &FileTransferDlg::onCancel);
    question->showModeless();
}

void FileTransferDlg::onAcceptTransfer()
{
    if (m_closing)
        return;
    m_offeredOrAccepted = true;
    m_actionButton->hide();
    m_statusLabel->show();
    m_progress->show();
    sendMessage(message(OP_FILETRANSFER_ACCEPT));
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
                onCancel();
                return;
            }
            m_file.setFileName(m_fileList->item(0)->text());
            if (!m_file.open(QIODevice::ReadOnly)) {
                VLOG << "Failed to open file.";
                delete m_fileList->takeItem(0);
                setCountLabel();
                continue;
            }
            m_fileSize = m_file.size();
            m_fileName = lastPathComponent(m_fileList->item(0)->text());
            VLOG << QStringLiteral("___uEvent20   ___ Starting file transfer of %1 (%2)")
                        .arg(m_fileName, formatSize(m_fileSize));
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
        data->writeUShort(uint16_t(packed.size()));
        data->writeBytes(packed.constData(), int32_t(packed.size()));
        sendMessage(data);
        m_transferred += chunk.size();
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
    const QString component = safeComponent(name);
    bool offered = false;
    for (int i = 0; i < m_fileList->count(); ++i)
        offered = offered || safeComponent(m_fileList->item(i)->text()) == component;
    if (component.isEmpty() || !offered || size < 0) {
        VLOG << "File transfer begin names a file that was not offered; cancelling: " << name;
        onCancel();
        return;
    }
    m_fileSize = size;
    m_fileReceived = 0;
    m_fileName = component;
    VLOG << QStringLiteral("___uEvent21   ___ Received file transfer of %1 (%2)").arg(component, formatSize(size));
    m_percent = 0;
    showProgress(component);
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(m_saveDirectory + component);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        VLOG << "Can't open file system for writing files.  Cancelling File Transfer";
        onCancel();
        return;
    }
    if (size == 0) {
        m_percent = 100;
        showProgress(component);
        completeReceivedFile();
    }
}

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
    if (declared == 0 || declared > uint32_t(kChunkBytes)) {
        VLOG << "File transfer chunk declares " << declared << " bytes; cancelling";
        onCancel();
        return;
    }
    const QByteArray plain = qUncompress(bytes, int(length));
    if (plain.isEmpty() || uint32_t(plain.size()) != declared) {
        VLOG << "File transfer chunk does not decompress; cancelling";
        onCancel();
        return;
    }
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
    m_transferred += plain.size();
    m_fileReceived += plain.size();
    m_percent = m_fileSize > 0 ? int(m_fileReceived * 100 / m_fileSize) : 100;
    showProgress(m_fileName);
    if (m_fileReceived >= m_fileSize)
        completeReceivedFile();
}

void FileTransferDlg::completeReceivedFile()
{
    const uint64_t end = uint64_t(fileTimeNow());
    const QString name = QFileInfo(m_file.fileName()).fileName();
    const int64_t size = m_file.size();
    m_file.close();
    delete m_fileList->takeItem(0);
    if (m_report)
        m_report(m_fileStart, end, int32_t(qMin<int64_t>(size, INT32_MAX)), receivedFileReportText(m_senderId, name));
    setCountLabel();
    m_fileStart = m_fileList->count() > 0 ? uint64_t(fileTimeNow()) : 0;
}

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
    if (m_sending)
        m_file.close();
    else
        dropPartialFile();
    m_fileStart = 0;
    QTimer::singleShot(kShutdownDelayMs, this, &FileTransferDlg::onShutdown);
}

void FileTransferDlg::onShutdown()
{
    if (m_chooser) {
        m_chooser->hide();
        m_chooser->deleteLater();
        m_chooser = nullptr;
    }
    emit shutdown(this);
}

void FileTransferDlg::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        event->ignore();
        onCancel();
        return;
    }
    BaseDialog::closeEvent(event);
}

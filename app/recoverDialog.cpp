/*
 * Packs the newest log files into a zip and hands it on, with the form's details, as one upload
 * message. The dialog fills the widget through prepareUpload(); onSend() checks the form, and
 * sendSupportFiles() writes the system information, builds the archive and emits mgrMsg, which the
 * dialog passes to its owner. The owner reports the server's answer through uploadFinished(). That
 * sets m_uploaded, which turns the next onSend() into a plain cancel until prepareUpload() resets
 * it. The session GUID and user ID decide between the signed-on and the anonymous form of the
 * message.
 */
#include "app/recoverDialog.h"

#include "app/logArchive.h"
#include "base/edition.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/platform.h"
#include "base/systemReport.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMessageMinimumHeight = 80;
constexpr uint8_t kDesktopClientTypeCode = 9;
constexpr uint8_t kUploadFixedByte = 102;
// Working directory below the data directory. Collecting, zipping and removing all build its path
// from this one name.
const char* const kSendDirName = "sendDir";

// The match option anchors the start and the $ the end, so text around an address is refused. The
// last part must have two to four letters: an ending of .com passes, .c does not.
bool validEmail(const QString& email)
{
    static const QRegularExpression pattern(
        QStringLiteral("[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}$"), QRegularExpression::CaseInsensitiveOption);
    return pattern.match(email, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption).hasMatch();
}

// Gives an empty string if the file cannot be opened, and otherwise the text up to the first NUL
// character.
QString readWholeText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

RecoverWidget::RecoverWidget(const Guid& clientGuid, QWidget* parent)
    : QWidget(parent)
    , m_clientGuid(clientGuid)
{
    // Inside a BaseDialog the colours come from the dialog's theme. With any other parent, or
    // none, the widget brings its own light stylesheet and fixed colours.
    if (qobject_cast<BaseDialog*>(parent)) {
        m_normalStyle = QStringLiteral("color: ") + BaseDialog::styleVariable(QStringLiteral("foreground-color"));
        m_errorStyle = QStringLiteral("color: ") + BaseDialog::styleVariable(QStringLiteral("alert-foreground-color"));
    } else {
        setStyleSheet(readWholeText(QStringLiteral(":/sharedWidgets/stylesheets/style_light.qss")));
        m_normalStyle = QStringLiteral("color: black");
        m_errorStyle = QStringLiteral("color: red");
    }

    completeEditionGlobals();
    VLOG << "Palvek **SUPPORT MODE** VERSION " << kClientVersion;
    VLOG << "IMServer: " << gIMServer;

    auto* grid = new QGridLayout;
    // The edit is passed as a reference to the pointer, so the lambda stores the new field in the
    // member named by the caller. The label text also serves as the accessible name.
    auto addRow = [this, grid](int row, const QString& label, QLineEdit*& edit) {
        auto* l = new QLabel(label, this);
        edit = new QLineEdit(this);
        edit->setAccessibleName(label);
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
    };
    addRow(0, tr("Name"), m_nameEdit);
    addRow(1, tr("Email"), m_emailEdit);
    addRow(2, tr("Telephone"), m_telephoneEdit);
    addRow(3, tr("Case ID"), m_caseIdEdit);

    auto* group = new QGroupBox(tr("Comments or details about an issue."), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_messageEdit = new QTextEdit(group);
    m_messageEdit->setMinimumHeight(kMessageMinimumHeight);
    groupLayout->addWidget(m_messageEdit);

    auto* buttons = new QHBoxLayout;
    m_sendButton = new QPushButton(tr("Connecting"), this);
    m_sendButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(m_sendButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    connect(m_sendButton, &QPushButton::clicked, this, &RecoverWidget::onSend);
    connect(m_cancelButton, &QPushButton::clicked, this, &RecoverWidget::onCancel);

    m_statusLabel = new QLabel(tr("Status: connecting to support server"), this);
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setFont(sharedFont8pt());
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_statusLabel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->addStretch(1);
    layout->addLayout(statusRow);

    // Only the interval is set here. The timer starts in onSend() and stops when the upload is
    // confirmed or the packing fails.
    m_statusTimer.setInterval(kRecoverStatusTickMs);
    connect(&m_statusTimer, &QTimer::timeout, this, &RecoverWidget::onStatusTimer);
}

// The result ends with a slash, so callers append a name directly. A set m_dataDirectory takes the
// place of the application's configuration directory.
QString RecoverWidget::dataDirectory() const
{
    return withTrailingSlash(m_dataDirectory.isEmpty() ? appConfigDirectory() : m_dataDirectory);
}

void RecoverWidget::setStatus(const QString& text, bool error)
{
    m_statusError = error;
    m_statusLabel->setStyleSheet(error ? m_errorStyle : m_normalStyle);
    m_statusLabel->setText(text);
}

void RecoverWidget::setContactDetails(
    const QString& name, const QString& email, const QString& telephone, const QString& message)
{
    m_nameEdit->setText(name);
    m_nameEdit->setCursorPosition(0);
    m_emailEdit->setText(email);
    m_telephoneEdit->setText(telephone);
    // A message means that support asked for the upload. The case ID filled in here lets onSend()
    // pass its "email or case ID" check even if the account has no email. Without a message the
    // case ID is left alone, so prepareUpload() clears it beforehand.
    if (!message.isEmpty()) {
        m_messageEdit->setPlainText(message);
        m_caseIdEdit->setText(tr("Support requested upload"));
    } else {
        m_messageEdit->clear();
    }
    // onSend() disables the button during an upload, and the reused dialog must be ready again.
    m_sendButton->setEnabled(true);
}

void RecoverWidget::setSession(const Guid& sessionGuid, uint64_t userId)
{
    m_sessionGuid = sessionGuid;
    m_userId = userId;
}

void RecoverWidget::clearCaseTelephoneMessage()
{
    m_caseIdEdit->clear();
    m_telephoneEdit->clear();
    m_messageEdit->clear();
}

void RecoverWidget::onMgrReady()
{
    setStatus(tr("Status: press Send when ready"), false);
    m_sendButton->setText(tr("Send"));
}

// The checks run in order and the first problem is shown. An email may be left out if there is a
// case ID, but one that is entered must be valid; comments are always needed.
void RecoverWidget::onSend()
{
    const QString email = m_emailEdit->text();
    QString problem;
    if (!email.isEmpty() && !validEmail(email))
        problem = tr("Please enter a valid email");
    else if (email.isEmpty() && m_caseIdEdit->text().isEmpty())
        problem = tr("Please enter a valid email or Case Id");
    else if (m_messageEdit->toPlainText().isEmpty())
        problem = tr("Please enter Comments or Details");
    if (!problem.isEmpty()) {
        setStatus(problem, true);
        return;
    }
    // After a confirmed upload, Send and the closing of the thank-you dialog both arrive here and
    // must only dismiss the form, not send the files again.
    if (m_uploaded) {
        emit cancel();
        return;
    }
    m_statusTimer.start();
    setStatus(tr("Status: gathering data...please wait."), false);
    // Keeps a second upload from starting while this one runs. uploadFinished() enables the button
    // again, and so does a failure to pack the files.
    m_sendButton->setEnabled(false);
    sendSupportFiles();
}

void RecoverWidget::onCancel()
{
    emit cancel();
}

void RecoverWidget::closeEvent(QCloseEvent* event)
{
    emit cancel();
    QWidget::closeEvent(event);
}

// Takes away the error colour and leaves the status text as it is.
void RecoverWidget::onStatusTimer()
{
    m_statusLabel->setStyleSheet(m_normalStyle);
}

// Returns the zip's bytes, or an empty array on any failure, which sendSupportFiles() takes as
// nothing to send.
QByteArray RecoverWidget::buildArchive()
{
    // Made exclusively, owner-only, under a unique name; minizip then writes into that file.
    QTemporaryFile archive(QDir::tempPath() + QStringLiteral("/PalveksLogsXXXXXX.zip"));
    archive.setAutoRemove(true);
    if (!archive.open()) {
        VLOG << "Support upload: the archive file could not be created";
        return QByteArray();
    }
    const QString archivePath = archive.fileName();
    // Closing releases the handle but keeps the file, so the zip code can open it by name. The
    // file is deleted when the object goes out of scope, on every return below.
    archive.close();
    collectLogFiles();
    const bool zipped = zipDirectory(dataDirectory() + QLatin1String(kSendDirName), archivePath);
    // Done before the result is tested, so the copied logs are cleared away after a failed zip
    // too.
    removeSendDir();
    if (!zipped)
        return QByteArray();
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const int32_t size = int32_t(std::min<qint64>(file.size(), std::numeric_limits<int32_t>::max()));
    return file.read(size);
}

void RecoverWidget::sendSupportFiles()
{
    SystemInfo info;
    // Comes before buildArchive(), which can only pick up files that are already in the data
    // directory. The lambda is called on the spot and yields sources with just that directory
    // filled in.
    writeSystemInfoFile(info, m_nameEdit->text(), m_emailEdit->text(), m_telephoneEdit->text(), m_caseIdEdit->text(),
        m_messageEdit->toPlainText(), [this] {
            SystemReportSources sources;
            sources.dataDirectory = dataDirectory();
            return sources;
        }());

    const QByteArray zip = buildArchive();
    if (zip.isEmpty()) {
        // Nothing to send: say so and let the user try again instead of reporting a success.
        m_statusTimer.stop();
        setStatus(tr("Status: the support files could not be packed, nothing was sent."), true);
        m_sendButton->setEnabled(true);
        return;
    }

    // Both parts are needed: a user ID without a session GUID, or the reverse, is sent as the
    // anonymous form.
    const bool signedOn = m_userId != 0 && m_sessionGuid.isNotNull();
    auto* msg = new ObjMsg(signedOn ? OP_UPLOAD_CAB_V2 : OP_UPLOAD_CAB_NO_AUTH);
    if (signedOn) {
        // The order of the writes is the message layout. Signed on, it starts with session GUID,
        // user ID, a 16-bit zero and the name; otherwise with client GUID and the zero. Everything
        // after the branch is common to both.
        msg->writeGuid(m_sessionGuid);
        msg->writeU64(m_userId);
        msg->writeU16(0);
        msg->writeString(m_nameEdit->text());
    } else {
        msg->writeGuid(m_clientGuid);
        msg->writeU16(0);
    }
    msg->writeString(QSysInfo::machineHostName());
    msg->writeU8(kDesktopClientTypeCode);
    msg->writeU8(uint8_t(linuxDistroCode()));
    msg->writeString(QString::fromLatin1(kClientVersion));
    msg->writeU8(kUploadFixedByte);
    // The length goes directly before the bytes and must match them, as it tells the reader where
    // the archive ends.
    msg->writeU32(uint32_t(zip.size()));
    msg->writeBytes(zip.constData(), int32_t(zip.size()));
    msg->finalize();
    // The message must be finalized before this point. It is not deleted here; it now belongs to
    // whoever receives the signal.
    emit mgrMsg(msg);
    setStatus(tr("Status: sending log files to server, please wait..."), false);
}

void RecoverWidget::uploadFinished()
{
    m_statusTimer.stop();
    setStatus(tr("Status: Support files successfully uploaded!"), false);
    m_uploaded = true;
    // Send now only hides the dialog, so it must be usable again.
    m_sendButton->setEnabled(true);
    const QString text = m_dmpTooLarge
        ? tr("Your support files uploaded except for dmp files that were too large.  Thank you.")
        : tr("Your support files uploaded successfully.  Thank you.");
    // Closing this dialog calls onSend(), which is why m_uploaded is set beforehand: onSend() then
    // emits cancel and the form is hidden.
    new VDialog(this, SLOT(onSend()), gFullProductName, text, window(), true);
}

void RecoverWidget::collectLogFiles()
{
    const QString data = dataDirectory();
    QDir().mkpath(data + QLatin1String(kSendDirName));
    // Lists only the files directly in the data directory, so the working directory inside it is
    // left out, and symbolic links are not followed.
    const QFileInfoList files = QDir(data).entryInfoList(QDir::Files | QDir::NoSymLinks);
    copyNewestFiles(files, data + QLatin1String(kSendDirName) + QLatin1Char('/'));
}

// Takes files from newest to oldest while they fit the budget. One that does not fit is skipped,
// not the end of the loop: with a budget of 100 and sizes 60, 50 and 30, the first and third are
// copied.
void RecoverWidget::copyNewestFiles(QFileInfoList files, const QString& targetDir)
{
    m_dmpTooLarge = false;
    int32_t total = 0;
    std::stable_sort(files.begin(), files.end(),
        [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    // The sort puts the oldest first, so walking backwards starts with the newest.
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        const QString suffix = it->suffix();
        const bool dump = suffix == QLatin1String("dmp");
        // suffix() is the part after the last dot and the comparison is case-sensitive: "app.log"
        // is taken, "app.log.1" and "app.LOG" are not.
        if (!dump && suffix != QLatin1String("log") && suffix != QLatin1String("txt"))
            continue;
        const qint64 size = it->size();
        if (dump && size > kDumpTooLargeBytes)
            m_dmpTooLarge = true;
        // Added in 64 bits, so a huge file cannot overflow the sum and slip under the budget.
        if (qint64(total) + size > kSupportFilesBudgetBytes)
            continue;
        total += int32_t(size);
        QFile::copy(it->absoluteFilePath(), targetDir + it->fileName());
    }
}

void RecoverWidget::removeSendDir()
{
    const QString data = dataDirectory();
    QDir dir(data + QLatin1String(kSendDirName));
    // QDir::remove() deletes files only, and rmdir() below works only on an empty directory. That
    // is enough because collectLogFiles() puts nothing but files in it.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        dir.remove(name);
    QDir(data).rmdir(QLatin1String(kSendDirName));
}

RecoverDialog::RecoverDialog(const Guid& clientGuid, QWidget* parent)
    : BaseDialog(parent)
{
    m_widget = new RecoverWidget(clientGuid, this);
    connect(m_widget, &RecoverWidget::mgrMsg, this, &RecoverDialog::forwardToMgtSvr);
    // Cancelling hides the dialog and does not destroy it, so the same one can be filled and shown
    // again.
    connect(m_widget, &RecoverWidget::cancel, this, &QWidget::hide);
    auto* layout = new QVBoxLayout(mainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget);
    setTitle(tr("Upload support log files"), false);
    adjustSize();
}

void RecoverDialog::prepareUpload(const QString& name, const QString& email, const Guid& sessionGuid, uint64_t userId,
    const QString& telephone, const QString& message)
{
    // The order matters. Clearing after setContactDetails() would erase the telephone, case ID and
    // message just filled in, and m_uploaded must be reset before onSend(), which would otherwise
    // cancel instead of sending.
    m_widget->setSession(sessionGuid, userId);
    m_widget->clearCaseTelephoneMessage();
    m_widget->setContactDetails(name, email, telephone, message);
    m_widget->onMgrReady();
    m_widget->clearUploaded();
    if (!message.isEmpty())
        m_widget->onSend();
}

void RecoverDialog::uploadFinished()
{
    m_widget->uploadFinished();
}

void RecoverDialog::forwardToMgtSvr(ObjMsg* msg)
{
    emit mgrMsg(msg);
}

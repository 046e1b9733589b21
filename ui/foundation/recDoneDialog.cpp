/*
 * Shows the notice of a finished recording and, separately, a clickable image tile. Each link of
 * the notice carries its target in its href, and the label hands that string back to the slot:
 * Play and Open folder get file URLs, Upload and Save copy as get the plain path. Saving runs
 * through a chooser held in m_saveAsDialog, whose accepted and rejected signals both end in
 * releaseSaveAsDialog. Closing passes through closeEvent, which emits done(). The tile keeps its
 * link in m_link, which decides whether a click opens something and whether a frame is painted.
 */
#include "ui/foundation/recDoneDialog.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/serverTexts.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kLinkSpacing = 20;
constexpr int kMargin = 10;
constexpr int kParentOffset = 50;
constexpr int kLightTextStyleFragment = 3;
constexpr int kFramePenWidth = 2;

// The recording and its folder are files this client wrote; nothing else opens through them.
void openRecording(const QString& target)
{
    // A bare path such as "/rec/a.webm" has no file scheme and is refused here, so callers must
    // pass a file URL.
    const QUrl url(target, QUrl::TolerantMode);
    if (!url.isLocalFile()) {
        VLOG << "Not opening a recording link that is not a local file, scheme [" << url.scheme() << "]";
        return;
    }
    openOwnFile(url.toLocalFile());
}
} // namespace

RecDoneDialog::RecDoneDialog(
    QWidget* parent, const QString& fileName, const QString& filePath, const QString& fileUrl, bool mayUpload)
    : BaseDialog(parent)
    , m_fileName(fileName)
    , m_filePath(filePath)
    , m_fileUrl(fileUrl)
    , m_parentWindow(parent)
    , m_isMp4(fileName.endsWith(".mp4"))
{
    if (parent) {
        parent->show();
        parent->raise();
        parent->activateWindow();
    }
    setDeleteOnClose();
    setTitle(tr("Recording finished"));

    auto* column = new QVBoxLayout(mainWidget());
    column->setSpacing(kLinkSpacing);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->addWidget(plainLabel(tr("Recording complete - %1").arg(fileName)), 0, Qt::AlignLeft);

    column->addWidget(addLink(m_fileUrl, tr("Play"), &RecDoneDialog::onPlayLinkActivated), 0, Qt::AlignHCenter);
    if (mayUpload)
        column->addWidget(
            addLink(m_filePath, tr("Upload"), &RecDoneDialog::onUploadLinkActivated), 0, Qt::AlignHCenter);
    column->addWidget(
        addLink(m_filePath, tr("Save copy as"), &RecDoneDialog::onSaveAsLinkActivated), 0, Qt::AlignHCenter);
    column->addWidget(
        addLink(folderUrl(), tr("Open folder"), &RecDoneDialog::onFolderLinkActivated), 0, Qt::AlignHCenter);
    if (!m_isMp4)
        column->addWidget(
            addLink(clientUrl("HelpWebM"), tr("Help - viewing this video"), &RecDoneDialog::onHelpLinkActivated), 0,
            Qt::AlignHCenter);
    column->addSpacing(kMargin);

    m_closeButton = new QPushButton(tr("Close"));
    m_closeButton->setFocusPolicy(Qt::StrongFocus);
    // Every way out ends in close(), so the owner always hears done() and the dialog is released.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    column->addWidget(m_closeButton, 0, Qt::AlignHCenter);

    adjustSize();
    // Placed down and right of the parent: a parent at (100, 80) puts the dialog at (150, 130).
    if (parent)
        move(parent->pos() + QPoint(kParentOffset, kParentOffset));
    show();
    raise();
    activateWindow();
}

// Builds a one-link label whose href is the target. All three parts are escaped, so a quote or "&"
// in a file name cannot break the markup, and the single arg() call fills every place in one pass,
// so a "%2" inside a file name stays as it is.
QLabel* RecDoneDialog::addLink(
    const QString& target, const QString& caption, void (RecDoneDialog::*slot)(const QString&))
{
    auto* label = new QLabel(
        QString("<a href=\"%1\" style=\"color:%2\">%3</a>")
            .arg(target.toHtmlEscaped(), styleVariable("hyperlink-color").toHtmlEscaped(), caption.toHtmlEscaped()));
    // linkLabel finds the label by this name, so it must be asked with the same translated
    // caption.
    label->setObjectName(caption);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    connect(label, &QLabel::linkActivated, this, slot);
    return label;
}

QLabel* RecDoneDialog::linkLabel(const QString& caption) const
{
    return mainWidget()->findChild<QLabel*>(caption);
}

QString RecDoneDialog::folderUrl() const
{
    // Only the trailing file name goes: the same name inside a folder's name must stay.
    if (!m_fileName.isEmpty() && m_fileUrl.endsWith(m_fileName))
        return m_fileUrl.left(m_fileUrl.length() - m_fileName.length());
    QString dir = QUrl::fromLocalFile(QFileInfo(m_filePath).absolutePath()).toString();
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}

void RecDoneDialog::onPlayLinkActivated(const QString& link)
{
    openRecording(link);
}

void RecDoneDialog::onHelpLinkActivated(const QString& link)
{
    openServerLink(link);
}

void RecDoneDialog::onFolderLinkActivated(const QString& link)
{
    openRecording(link);
}

void RecDoneDialog::onUploadLinkActivated(const QString& link)
{
    emit uploadFile(link);
}

void RecDoneDialog::onSaveAsLinkActivated(const QString& link)
{
    // One chooser at a time: a second click while it is open does nothing.
    if (m_saveAsDialog)
        return;
    const QString suffix = m_isMp4 ? "mp4" : "webm";
    const QString filter = m_isMp4 ? tr("mp4 Files(*.mp4)") : tr("webm Files (*.webm)");
    m_saveAsDialog = new QtSaveAsDialog(this, link, suffix, filter, m_fileName);
    connect(m_saveAsDialog, &QDialog::accepted, this, &RecDoneDialog::onSaveFileSelected);
    // A cancelled chooser is released as well.
    connect(m_saveAsDialog, &QDialog::rejected, this, &RecDoneDialog::releaseSaveAsDialog);
}

// Every failure fills error before returning false; error is written without a null check, so it
// must point to a string.
bool RecDoneDialog::copyRecording(const QString& source, const QString& target, QString* error)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (!from.isFile()) {
        *error = tr("The recording %1 no longer exists.").arg(QDir::toNativeSeparators(source));
        return false;
    }
    // Canonical paths also match when the target reaches the recording through a symbolic link or
    // another spelling. Without this check the removal below could delete the recording itself.
    if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath())
        return true;
    // QFile::copy does not overwrite, so an existing target has to go first.
    if (to.exists() && !QFile::remove(target)) {
        *error = tr("%1 could not be replaced.").arg(QDir::toNativeSeparators(target));
        return false;
    }
    QFile file(source);
    if (!file.copy(target)) {
        *error = tr("The recording could not be copied to %1: %2")
                     .arg(QDir::toNativeSeparators(target), file.errorString());
        return false;
    }
    return true;
}

// Copies from m_filePath, not from the link text. The copy is tried only when exactly one file was
// chosen, and a failure is shown in a message dialog; the chooser is released in either case.
void RecDoneDialog::onSaveFileSelected()
{
    if (m_saveAsDialog) {
        const QStringList selected = m_saveAsDialog->selectedFiles();
        QString error;
        if (selected.size() == 1 && !copyRecording(m_filePath, selected.first(), &error))
            new VDialog(nullptr, nullptr, gFullProductName, error, this, true);
    }
    releaseSaveAsDialog();
}

// Runs from the chooser's own signals, so the chooser is deleted later, once control is back in
// the event loop. Clearing the pointer at once lets Save copy as open a new one without waiting
// for that.
void RecDoneDialog::releaseSaveAsDialog()
{
    if (m_saveAsDialog)
        m_saveAsDialog->deleteLater();
    m_saveAsDialog = nullptr;
}

// The event is left accepted, so the close goes through after done() has been emitted.
void RecDoneDialog::closeEvent(QCloseEvent*)
{
    hide();
    emit done();
}

void RecDoneDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog answers Escape with reject(); calling close() instead brings closeEvent, and with it
    // done(), into play.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

VImageLink::VImageLink(QWidget* parent, int textPosition)
    : QWidget(parent)
{
    m_image = new QLabel;
    m_title = plainLabel();
    m_title->setFont(sharedFont11pt());
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    m_second = plainLabel();
    m_second->setWordWrap(true);
    m_second->setFont(QFont(font().family(), 12));
    m_second->setAlignment(Qt::AlignCenter);
    m_third = plainLabel();
    m_third->setFont(QFont(font().family(), 14));
    m_third->setWordWrap(true);
    m_third->setAlignment(Qt::AlignLeft);

    auto* text = new QVBoxLayout;
    // Equal stretches above and below keep the lines vertically centred, however many of them are
    // visible.
    text->addStretch(1);
    text->addWidget(m_title);
    text->addWidget(m_second);
    text->addWidget(m_third);
    text->addStretch(1);

    switch (textPosition) {
    case Qt::AlignLeft: {
        auto* outer = new QHBoxLayout(this);
        outer->addLayout(text);
        outer->addWidget(m_image);
        break;
    }
    case Qt::AlignRight: {
        auto* outer = new QHBoxLayout(this);
        outer->addWidget(m_image);
        outer->addLayout(text);
        break;
    }
    case Qt::AlignBottom: {
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(m_image, 0, Qt::AlignCenter);
        outer->addLayout(text);
        break;
    }
    default: {
        auto* outer = new QVBoxLayout(this);
        outer->addLayout(text);
        outer->addWidget(m_image, 0, Qt::AlignCenter);
        break;
    }
    }
    setStyles(true);
}

// Sets the sheet on the three text labels, so they must exist before the first call; the
// constructor therefore makes it last.
void VImageLink::setStyles(bool onLightBackground)
{
    const QString sheet
        = onLightBackground ? themeStyleSheet(kLightTextStyleFragment) : "color: white; background-color: transparent;";
    for (QLabel* label : { m_title, m_second, m_third })
        label->setStyleSheet(sheet);
}

void VImageLink::setContent(
    const QString& imagePath, const QString& link, const QString& title, const QString& second, const QString& third)
{
    // An empty path keeps the picture shown so far, while the link and the three texts are
    // replaced on every call.
    if (!imagePath.isEmpty())
        m_image->setPixmap(QPixmap(imagePath));
    m_link = link;
    const std::pair<QLabel*, const QString*> lines[]
        = { { m_title, &title }, { m_second, &second }, { m_third, &third } };
    for (const auto& [label, text] : lines) {
        label->setText(*text);
        // A hidden label takes no room in the layout, so an empty line leaves no gap.
        label->setVisible(!text->isEmpty());
    }
    // The frame depends on m_link, which no label repaints.
    update();
}

// Any mouse button counts. clicked() is emitted without a link too, so a tile with no link can
// still act as a button.
void VImageLink::mousePressEvent(QMouseEvent*)
{
    if (!m_link.isEmpty())
        openServerLink(m_link);
    emit clicked();
}

void VImageLink::enterEvent(QEvent*)
{
    m_hovered = true;
    update();
}

void VImageLink::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void VImageLink::paintEvent(QPaintEvent*)
{
    // Only a tile with a link gets a frame: solid grey at rest, dashed blue under the mouse.
    if (m_link.isEmpty())
        return;
    QPainter painter(this);
    QPen pen(m_hovered ? QColor(11, 101, 159) : QColor(Qt::gray), kFramePenWidth,
        m_hovered ? Qt::DashLine : Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(painter.viewport());
}

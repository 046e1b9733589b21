/*
 * Shows one room item as a page with its icon, name, size and actions. The show methods store the
 * item's ids, then derive from its name and size, together with the room's permissions, which
 * buttons appear. Launching and exporting both copy the item's bytes from the room's cache into a
 * file: a launch writes to a folder of its own per room and opens the result, an export writes
 * where the user chose. The arrow buttons only emit signals, so turning the page is up to the
 * receiver.
 */
#include "ui/foundation/fileContentWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/platform.h"
#include "protocol/roomApi.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/sizeText.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/foundation/windowStyles.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kTopBarHeight = 36;
constexpr int kToolButtonSide = 30;
const QString kCannotOpenText = QStringLiteral("Sorry, the item can not be opened with this client.");
const QString kNoExportDataText
    = QStringLiteral("Sorry, the item can not be exported: its data is not available on this client.");
const QString kExportWriteFailedText = QStringLiteral("Sorry, the file could not be written:\n%1");
// Stands in for a name that leaves nothing usable as a file name.
const QString kFallbackFileName = QStringLiteral("file");

// An icon path and whether files of this kind may be opened on the desktop; the flag ends up in
// m_launchable, which onLaunchForMe() obeys.
struct TypeIcon {
    QString icon;
    bool launchable = false;
};

// The type icon by the name's ending, first match wins; an empty icon for anything else.
TypeIcon typeIconFor(const QString& name)
{
    // The presentation ending is tested in its exact case and without a dot.
    if (name.endsWith(QLatin1String("ppt")) || name.endsWith(QLatin1String("pptx")))
        return { QStringLiteral(":sharedWidgets/ppt.png"), false };
    // These endings include the dot and ignore case: "Clip.MP4" matches ".mp4", but a file named
    // just "mp4" does not.
    const auto endsWithAny = [&name](std::initializer_list<const char*> endings) {
        for (const char* e : endings)
            if (name.endsWith(QLatin1String(e), Qt::CaseInsensitive))
                return true;
        return false;
    };
    if (endsWithAny({ ".doc", ".docx" }))
        return { QStringLiteral(":sharedWidgets/doc.png"), false };
    if (endsWithAny({ ".xls", ".xlsx" }))
        return { QStringLiteral(":sharedWidgets/excel.png"), false };
    if (endsWithAny({ ".pdf" }))
        return { QStringLiteral(":sharedWidgets/pdf.png"), false };
    if (endsWithAny({ ".webm", ".mp4" }))
        return { QStringLiteral(":sharedWidgets/localVideo.png"), true };
    // The empty icon makes showFile() hide the icon label and leave the item not launchable.
    return {};
}

QToolButton* makeBarButton(QWidget* parent, const QString& icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setFixedSize(kToolButtonSide, kToolButtonSide);
    b->setAutoRaise(true);
    b->setStyleSheet(g_toolButtonStyle + g_toolTipStyle);
    b->setIcon(QIcon(icon));
    b->setToolTip(tip);
    return b;
}

QPushButton* makeActionButton(QWidget* parent, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setFont(sharedFont11pt());
    b->setStyleSheet(g_accentButtonStyle);
    return b;
}

// The cached block's bytes, or empty when the room does not hold them.
QByteArray cachedBytes(RoomApi* room, const Guid& dataId, uint16_t type)
{
    if (!room)
        return QByteArray();
    DBData* data = room->getData(dataId, type, false);
    if (!data)
        return QByteArray();
    QByteArray bytes;
    // A block without data gives the same empty result as a missing one, so callers have a single
    // failure to test for.
    if (data->blob && data->size > 0)
        bytes = QByteArray(reinterpret_cast<const char*>(data->blob), data->size);
    // The bytes were copied above, so the result stays valid once this reference is given up. The
    // release is needed for an empty block too.
    data->release();
    return bytes;
}

// QFile buffers its output, so a full disk may show up only at the flush; the byte count alone
// would not prove success.
bool writeWhole(QFile& file, const QByteArray& bytes)
{
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

FileContentWidget::FileContentWidget(RoomApi* room, QWidget* parent)
    : QWidget(parent)
    , m_room(room)
{
    auto* topBar = new QWidget(this);
    topBar->setStyleSheet(QStringLiteral("color: white; background-color: #0D5265"));
    topBar->setMaximumHeight(kTopBarHeight);
    m_prevButton
        = makeBarButton(topBar, QStringLiteral(":sharedWidgets/leftArrowWhite.png"), QStringLiteral("Previous page"));
    m_prevButton->setAccessibleName(QStringLiteral("Previous page"));
    m_prevButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_prevButton, &QToolButton::clicked, this, &FileContentWidget::onPrevSlide);
    m_nextButton
        = makeBarButton(topBar, QStringLiteral(":sharedWidgets/rightArrowWhite.png"), QStringLiteral("Next page"));
    m_nextButton->setAccessibleName(QStringLiteral("Next page"));
    m_nextButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_nextButton, &QToolButton::clicked, this, &FileContentWidget::onNextSlide);
    m_closeButton = makeBarButton(topBar, QStringLiteral(":sharedWidgets/closebtnlite.png"), QStringLiteral("Close"));
    connect(m_closeButton, &QToolButton::clicked, this, &FileContentWidget::closePage);
    m_pageLabel = new QLabel(topBar);
    m_pageLabel->setFont(sharedFont10pt());
    m_pageLabel->setStyleSheet(QStringLiteral("QLabel{ color:white; }"));
    m_pageLabel->setProperty("textType", QStringLiteral("heading2"));
    auto* barLayout = new QHBoxLayout(topBar);
    barLayout->setContentsMargins(0, 0, 5, 0);
    barLayout->setSpacing(10);
    barLayout->addStretch(1);
    barLayout->addWidget(m_prevButton);
    barLayout->addWidget(m_pageLabel);
    barLayout->addWidget(m_nextButton);
    barLayout->addSpacing(10);
    barLayout->addWidget(m_closeButton);

    m_iconLabel = new QLabel(this);
    // Item names are chosen by other participants.
    m_nameLabel = plainLabel(QString(), this);
    m_nameLabel->setFont(sharedFont11pt());
    m_nameLabel->setStyleSheet(QStringLiteral("QLabel{ color:black; }"));
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(m_iconLabel);
    itemRow->addSpacing(20);
    itemRow->addWidget(m_nameLabel);
    itemRow->addStretch(1);
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setFont(sharedFont10pt());
    m_sizeLabel->setStyleSheet(QStringLiteral("QLabel{ color:black; }"));

    m_launchForMeButton = makeActionButton(this, QStringLiteral("Launch for me"));
    m_launchForMeButton->setToolTip(QStringLiteral("Launch for me"));
    connect(m_launchForMeButton, &QPushButton::clicked, this, &FileContentWidget::onLaunchForMe);
    m_launchForAllButton = makeActionButton(this, QStringLiteral("Launch for all"));
    m_launchForAllButton->setToolTip(QStringLiteral("Launch for everyone in the room"));
    connect(m_launchForAllButton, &QPushButton::clicked, this, &FileContentWidget::onLaunchForAll);
    m_exportButton = makeActionButton(this, QStringLiteral("Export"));
    connect(m_exportButton, &QPushButton::clicked, this, &FileContentWidget::onExportButton);
    // No item is shown yet; updateButtons() reveals these two once a launchable item is set and
    // the permissions allow it.
    m_launchForMeButton->hide();
    m_launchForAllButton->hide();
    auto* actionRow = new QHBoxLayout;
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(20);
    actionRow->addWidget(m_launchForMeButton);
    actionRow->addWidget(m_launchForAllButton);
    actionRow->addWidget(m_exportButton);
    actionRow->addStretch(1);

    QPalette pal = palette();
    // Set for each colour group, so the page stays white when its window is inactive or the widget
    // is disabled. The palette colour is painted only because of the background role and auto-fill
    // below.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        pal.setColor(group, QPalette::Base, Qt::white);
    setPalette(pal);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(30, 0, 0, 0);
    content->setSpacing(20);
    content->addLayout(itemRow);
    content->addWidget(m_sizeLabel);
    content->addLayout(actionRow);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(topBar);
    page->addSpacing(20);
    page->addLayout(content);
    page->addStretch(1);
}

// Passes a size of 0, which clears the size text and hides Export.
void FileContentWidget::showItem(const DBItem& item)
{
    m_itemId = item.itemID;
    m_dataId = item.dataID;
    m_launchable = false;
    showFile(item.name, 0);
}

void FileContentWidget::showItemWithSize(const DBItem& item)
{
    m_itemId = item.itemID;
    m_dataId = item.dataID;
    // The type is kept along with the data id because the cache lookup in cachedBytes() needs
    // both.
    m_dataType = item.type;
    m_launchable = false;
    showFile(item.name, item.dataSize);
}

void FileContentWidget::showFile(const QString& name, int size)
{
    m_nameLabel->setText(name);
    // Cleared before the name is examined, so a video shown earlier cannot leave its launch
    // buttons on an item without a known ending.
    m_launchable = false;
    const TypeIcon type = typeIconFor(name);
    if (type.icon.isEmpty()) {
        m_iconLabel->hide();
    } else {
        m_iconLabel->setPixmap(QPixmap(type.icon));
        m_iconLabel->show();
        m_launchable = type.launchable;
    }
    m_dataSize = size;
    if (size < 1) {
        m_sizeLabel->clear();
        m_exportButton->hide();
    } else {
        m_sizeLabel->setText(QStringLiteral("Size:   %1").arg(fileSizeText(size)));
    }
    // Has to come last, since it reads m_launchable and m_dataSize as set above.
    updateButtons();
}

// The numbers are shown as given, without adding one, so the first page has to be passed as 1.
void FileContentWidget::setPagePosition(int current, int count)
{
    m_pageLabel->setText(QStringLiteral("%1 of %2").arg(current).arg(count));
}

// Changes the name without looking at its ending again: icon, size and launch state stay. Launch
// and export read the label, so the new name also becomes the file name they use.
void FileContentWidget::setTitle(const QString& name)
{
    m_nameLabel->setText(name);
}

// Without a room every permission is refused, so code behind a successful check may use m_room
// without testing it.
bool FileContentWidget::allowed(RoomPermission permission) const
{
    return m_room && m_room->hasPermission(permission);
}

// Permissions are read at the moment of the call, so a later change of rights shows on the buttons
// only after another call.
void FileContentWidget::updateButtons()
{
    m_exportButton->setVisible(m_dataSize >= 1 && allowed(RoomPermission::Export));
    const bool navigate = allowed(RoomPermission::NavigateContent);
    m_prevButton->setVisible(navigate);
    m_nextButton->setVisible(navigate);
    m_closeButton->setVisible(navigate);
    m_launchForMeButton->setVisible(m_launchable && allowed(RoomPermission::ContentPanel));
    m_launchForAllButton->setVisible(m_launchable && allowed(RoomPermission::LaunchForAll));
}

// Takes the same path as the button, including the check that the item is launchable.
void FileContentWidget::launchForMe()
{
    onLaunchForMe();
}

void FileContentWidget::onPrevSlide()
{
    emit pageLeft();
}

void FileContentWidget::onNextSlide()
{
    emit pageRight();
}

// The room's current content is reset to an empty id before the signal, so a directly connected
// receiver of pageClosed() finds the page hidden and the room updated.
void FileContentWidget::closePage()
{
    hide();
    if (m_room)
        m_room->setCurrentContent(Guid(), 0, true);
    emit pageClosed();
}

void FileContentWidget::tell(const QString& text)
{
    new VDialog(
        nullptr, nullptr, gFullProductName, text, this, true, false, false, nullptr, QString(), Qt::AlignCenter);
}

QString FileContentWidget::roomTempFolder(uint64_t roomId)
{
    // Room 42 gets a folder named "MyTemp42/"; the slash at the end lets callers append a file
    // name directly.
    return appConfigDirectory() + QStringLiteral("MyTemp") + QString::number(roomId) + QLatin1Char('/');
}

// For example, "../a/b\c.mp4" splits into "..", "a", "b" and "c.mp4" and becomes "abc.mp4". A name
// of "..." survives the split, loses its dots below and ends as "file".
QString FileContentWidget::plainFileName(const QString& name)
{
    // Path components are joined without their separators; "." and ".." components are dropped.
    QString plain;
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        plain += part;
    }
    // Done before the dots are stripped: a null character in front of a dot would otherwise hide
    // it from the startsWith() test.
    plain.remove(QChar(0));
    // Never a hidden file, and never "..": leading dots go.
    while (plain.startsWith(QLatin1Char('.')))
        plain.remove(0, 1);
    return plain.isEmpty() ? kFallbackFileName : plain;
}

void FileContentWidget::onLaunchForMe()
{
    const QString name = m_nameLabel->text();
    // Only a video file is handed to the desktop: this also runs when someone else launches for all.
    if (!m_launchable) {
        VLOG << "Launch refused, not a launchable file: " << name;
        return;
    }
    const QByteArray bytes = cachedBytes(m_room, m_dataId, m_dataType);
    // Covers a missing room as well, since cachedBytes() returns nothing without one; m_room can
    // therefore be used below.
    if (bytes.isEmpty()) {
        tell(kCannotOpenText);
        return;
    }
    const QString folder = roomTempFolder(m_room->roomId());
    // QFile does not create missing folders, so this has to precede the open.
    makeDirectoryPath(folder);
    const QString path = folder + plainFileName(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !writeWhole(file, bytes)) {
        // The error text is read before close(), which clears it. The file is then removed so that
        // no partly written video stays behind.
        VLOG << "Launch for me could not write " << path << ": " << file.errorString();
        file.close();
        file.remove();
        tell(kCannotOpenText);
        return;
    }
    // Closed before the hand-over, so the program that opens the file does not meet a handle still
    // held here.
    file.close();
    openOwnFile(path);
}

void FileContentWidget::onLaunchForAll()
{
    // Tested again at the click, because the right may have gone since the buttons were last
    // updated. Passing it also means that m_room is set.
    if (!allowed(RoomPermission::LaunchForAll)) {
        VLOG << "Unable to Launch for all, no permission";
        return;
    }
    VLOG << "Sending launch for all for " << m_nameLabel->text();
    const UserRecord* me = m_room->findUser(m_room->localUserId());
    // The local user's record may be missing; the request then goes out with an empty name.
    m_room->sendLaunchForAll(m_itemId, me ? me->m_displayName : QString());
}

// Returns while the dialog is still open. A chosen path arrives in onExportLocationSelected();
// cancelling emits no fileSelected, so nothing is written. The dialog deletes itself when closed.
void FileContentWidget::onExportButton()
{
    m_exportFolder = QDir::homePath();
    auto* dialog = new QFileDialog(this, Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(gFullProductName + QStringLiteral(" - ") + QStringLiteral("Save As"));
    dialog->setDirectory(m_exportFolder);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    QString proposed = m_nameLabel->text();
    // Windows does not allow a colon in file names: "Call 10:30.pdf" is proposed as "Call
    // 10-30.pdf".
    proposed.replace(QLatin1Char(':'), QLatin1Char('-'));
    dialog->selectFile(proposed);
    dialog->setModal(true);
    connect(dialog, &QFileDialog::fileSelected, this, &FileContentWidget::onExportLocationSelected);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void FileContentWidget::onExportLocationSelected(const QString& path)
{
    // Checked again because rights can change while the dialog is open. Either permission is
    // enough at this point, whereas the button itself appears only with Export.
    if (!(allowed(RoomPermission::Export) || allowed(RoomPermission::Handouts)) || !m_itemId.isNotNull()
        || path.isEmpty())
        return;
    // The data is looked up first: a missing block leaves any file at the path as it was.
    const QByteArray bytes = cachedBytes(m_room, m_dataId, m_dataType);
    if (bytes.isEmpty()) {
        VLOG << "Export of " << m_nameLabel->text() << ": the data is not in the cache";
        tell(kNoExportDataText);
        return;
    }
    QFile file(path);
    // Opening empties an existing file, so this happens only once there are bytes to write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !writeWhole(file, bytes)) {
        VLOG << "Export could not write " << path << ": " << file.errorString();
        tell(kExportWriteFailedText.arg(path));
        return;
    }
    file.close();
}

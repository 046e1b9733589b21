/*
 * Wraps the audience table in a window and exports it as an HTML page. The Save button creates a
 * file dialog, whose acceptance leads through onSaveFileOk to writeHtml. The page takes its rows
 * from the view's sorting proxy, so it follows the order on screen, but picks its columns from the
 * room's state and the Metrics box rather than from the hidden columns of the table.
 */
#include "ui/room/audienceDetailDialog.h"

#include "base/log.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/models/roomModel.h"
#include "ui/room/audienceDetailView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QSortFilterProxyModel>
#include <QTextCodec>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kSaveIcon = ":sharedWidgets/save.png";

// Turns HTML's special characters into entities, so a participant or room name such as "a<b" is
// written as "a&lt;b" and cannot break the markup.
QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// Does not escape its text: anything that comes from people or the room must go through esc()
// first.
QString cell(const QString& text)
{
    return QStringLiteral("<td> ") + text + QStringLiteral("</td>");
}

} // namespace

AudienceDetailDialog::AudienceDetailDialog(RoomModel* room, const QString& roomName, QWidget* parent)
    : BaseDialog(parent)
    , m_room(room)
    , m_roomName(roomName)
{
    m_view = new AudienceDetailView(room, mainWidget());
    m_saveButton = new QToolButton(mainWidget());
    m_saveButton->setIcon(QIcon(QString::fromLatin1(kSaveIcon)));
    m_saveButton->setToolTip(tr("Save"));
    connect(m_saveButton, &QToolButton::clicked, this, &AudienceDetailDialog::onSaveButton);
    m_metricsBox = new QCheckBox(tr("Metrics"), mainWidget());
    connect(m_metricsBox, &QCheckBox::toggled, this, &AudienceDetailDialog::toggleAllowShowMetrics);

    auto* side = new QVBoxLayout();
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(m_saveButton);
    side->addWidget(m_metricsBox);
    side->addStretch();
    auto* layout = new QHBoxLayout(mainWidget());
    layout->addWidget(m_view);
    layout->addLayout(side);

    setRoomName(roomName);
    resize(kWidth, kHeight);
    const double factor = scaleFactor();
    if (factor > 1.0) {
        setScaledIconAndSize(m_saveButton, QSize(25, 29), QSize(16, 16), QString::fromLatin1(kSaveIcon), factor);
        // At a factor of 1.5 the window ends up at least 1125 by 360, and larger if the adjusted
        // size is larger.
        adjustSize();
        // Adjusting alone would shrink the table below what the same window shows at factor 1.
        resize(size().expandedTo(QSize(int(kWidth * factor), int(kHeight * factor))));
    }
    setSizeGripEnabled(true);
    // A new box is already unchecked, so this emits no toggled signal; the metric columns start
    // hidden because the view's constructor calls showMetrics(false).
    m_metricsBox->setChecked(false);
    showRaiseActivate(false);
}

// The stored name also goes into the suggested file name and the page title, so a rename affects
// the next save.
void AudienceDetailDialog::setRoomName(const QString& name)
{
    m_roomName = name;
    setTitle(tr("Audience details - %1").arg(name));
}

void AudienceDetailDialog::applyPermissions()
{
    m_view->applyPermissions();
}

void AudienceDetailDialog::setEventColumnVisible(bool visible)
{
    m_view->setEventColumnVisible(visible);
}

void AudienceDetailDialog::toggleAllowShowMetrics(bool on)
{
    m_view->showMetrics(on);
}

// Ignoring the event keeps the object alive, so the sort order and the Metrics choice are still
// there when the window is shown again.
void AudienceDetailDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}

void AudienceDetailDialog::onSaveButton()
{
    QString name = QStringLiteral("AudienceDetail_") + m_roomName;
    name = makeSafeFileName(name);
    // Drops the dialog of an earlier save, so at most one exists. Deleting is harmless when there
    // is none, as the guarded pointer is then null.
    delete m_saveDialog;
    m_saveDialog = new QtSaveAsDialog(
        this, QDir::homePath(), QStringLiteral("html"), tr("Html Files (*.html)"), QDir::homePath() + '/' + name);
    connect(m_saveDialog, &QFileDialog::accepted, this, &AudienceDetailDialog::onSaveFileOk);
}

void AudienceDetailDialog::onSaveFileOk()
{
    if (!m_saveDialog)
        return;
    const QStringList files = m_saveDialog->selectedFiles();
    // Writes only for exactly one chosen file; any other selection ends without output.
    if (files.size() == 1)
        writeHtml(files.first());
}

void AudienceDetailDialog::writeHtml(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    out.setCodec(QTextCodec::codecForName("UTF-8"));
    // Has to be set before the first write, since the mark belongs at the very start. The page has
    // no charset tag, so the mark is what identifies it as UTF-8.
    out.setGenerateByteOrderMark(true);

    // These flags are read once and used for both headings and rows, which keeps the two in step.
    // Hand and Yes/No appear only if someone has a hand up or has voted, and Codecs needs the
    // Metrics box as well as the permission.
    const bool hands = m_room->handsUpCount() > 0;
    const bool votes = m_room->pollYesCount() + m_room->pollNoCount() > 0;
    const bool eventMode = m_room->eventMode();
    const bool metrics = m_metricsBox->isChecked();
    const bool codecs = metrics && m_room->hasPermission(RoomPermission::CodecColumn);
    const QString title = tr("Audience details") + QStringLiteral(" - ") + esc(m_roomName) + QStringLiteral("    ")
        + esc(QDateTime::currentDateTime().toString(gDateTimeFormat));

    out << "<html><head>\r\n"
        << "<title>" << title << "</title>\r\n";
    out << "<style> table, th, td {border: 1px solid black; border-collapse: collapse;} </style>\r\n"
        << "<body BGCOLOR=#FFFFFF>\r\n";
    out << "<p>\r\n<h3>" << title << "</h3>";
    out << "<p>\r\n<table CELLPADDING=4 style=\"text-align:center\"; >\r\n";

    out << "<th align=\"left\">" << tr("Name") << "</th>";
    // The headings must stand in the order of the people columns, because the row loop below
    // writes its cells by ascending column number. A new column needs a heading here and a
    // matching case there, under the same condition.
    QStringList headers;
    if (hands)
        headers << tr("Hand");
    if (votes)
        headers << tr("Yes/No");
    if (eventMode)
        headers << tr("Role");
    headers << tr("Network") << tr("Client") << tr("Platform") << tr("Version") << tr("Language") << tr("Timezone")
            << tr("Proxy Ping") << tr("Room Ping");
    if (metrics)
        headers << tr("TCP resets") << tr("UDP resets") << tr("Audio Gaps") << tr("Audio Recv") << tr("Video Recv")
                << tr("Total Recv");
    if (codecs)
        headers << tr("Codecs");
    for (const QString& h : headers)
        out << "<th>" << h << "</th>";

    const QSortFilterProxyModel* proxy = m_view->proxy();
    const QStandardItemModel* people = m_room->peopleModel();
    for (int r = 0; r < proxy->rowCount(); ++r) {
        out << "<tr>";
        for (int c = 0; c < gPeopleColumnCount; ++c) {
            const QModelIndex index = proxy->index(r, c);
            if (!index.isValid()) {
                VLOG << "invalid";
                continue;
            }
            // The items belong to the people model, so the proxy's index has to be mapped back
            // before it can be used to look one up.
            const QModelIndex source = proxy->mapToSource(index);
            const QStandardItem* item = people->itemFromIndex(source);
            const QStandardItem* first = source.isValid() ? people->item(source.row(), PeopleName) : nullptr;
            if (!item || !first)
                continue;
            const QString text = esc(item->text());
            switch (c) {
            case PeopleName:
                out << "<td style=\"text-align:left;\"> " << text << "</td>";
                break;
            case PeopleHand:
                if (hands)
                    out << cell(item->data(kPeopleHandRole).toBool() ? tr("Up") : tr("Down"));
                break;
            case PeopleVote:
                if (votes) {
                    const int vote = item->data(kPeopleVoteRole).toInt();
                    // 1 is yes and 2 is no; any other value gives a blank cell, so the columns
                    // after it stay aligned.
                    out << cell(vote == 1 ? tr("Yes") : vote == 2 ? tr("No") : QStringLiteral(" "));
                }
                break;
            case PeopleRole:
                if (eventMode) {
                    // The shown role is stored on the row's name item, not on the role cell. A
                    // participant without a role is written as a presenter.
                    const int role = first->data(kPeopleShownRoleRole).toInt();
                    out << cell(esc(meetingRoleText(role == MeetingRoleNone ? MeetingRolePresenter : role)));
                }
                break;
            case PeopleNetwork: {
                const int rating = item->data(kPeopleQualityRole).toInt();
                // A rating of 1 gives "1 bar"; 0 or 3 give "0 bars" and "3 bars".
                out << "<td>" << rating << " " << (rating == 1 ? tr("bar") : tr("bars")) << "</td>";
                break;
            }
            // These columns have no heading on the page. Without their own cases they would fall
            // to the default branch and add cells that shift the rest of the row.
            case PeopleMic:
            case PeopleSpeaking:
            case PeopleVideo:
            case PeopleBlocksChat:
                break;
            case PeopleCodecs:
                if (codecs)
                    out << cell(text);
                break;
            default:
                // Columns before the first metric are written every time, the metric columns only
                // with the Metrics box checked.
                if (c < PeopleTcpResets || metrics)
                    out << cell(text);
                break;
            }
        }
        out << "</tr>\n";
    }
    out << "</table><p>\r\n"
        << "</body></html>\r\n";
    // The stream buffers its text, so it must be flushed while the file is still open.
    out.flush();
    file.close();
}

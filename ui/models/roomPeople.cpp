#include "ui/models/roomPeople.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/vutil.h"
#include "protocol/roomApi.h"
#include "store/mediaStats.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/foundation/pictureBytes.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"
#include "ui/models/roomModelNotify.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QStandardItemModel>
#include <typeinfo>

namespace {

struct Header {
    const char* text;
    const char* icon; // a resource path, or "@n" for theme image n
    const char* toolTip;
};

// The people model's columns, in order.
const Header kHeaders[] = {
    { QT_TRANSLATE_NOOP("RoomModel", "Name"), nullptr, nullptr },
    { nullptr, ":sharedWidgets/mic_muted_dark.png", QT_TRANSLATE_NOOP("RoomModel", "Mic muted") },
    { nullptr, ":sharedWidgets/images/room/handupOn.png", QT_TRANSLATE_NOOP("RoomModel", "Hand up") },
    { nullptr, "@68", QT_TRANSLATE_NOOP("RoomModel", "Yes/No vote") },
    { nullptr, ":sharedWidgets/images/room/speakerOn.png", QT_TRANSLATE_NOOP("RoomModel", "Speaking") },
    { nullptr, ":sharedWidgets/images/room/videoOn.png", QT_TRANSLATE_NOOP("RoomModel", "Video") },
    { nullptr, "@62", QT_TRANSLATE_NOOP("RoomModel", "Role") },
    { nullptr, ":sharedWidgets/statusDND.png", QT_TRANSLATE_NOOP("RoomModel", "Blocking private chat") },
    { nullptr, ":sharedWidgets/bars5lite.png", QT_TRANSLATE_NOOP("RoomModel", "Network connection to Palvek server") },
    { QT_TRANSLATE_NOOP("RoomModel", "Client"), nullptr, nullptr },
    { QT_TRANSLATE_NOOP("RoomModel", "Platform"), nullptr, nullptr },
    { QT_TRANSLATE_NOOP("RoomModel", "Version"), nullptr, nullptr },
    { QT_TRANSLATE_NOOP("RoomModel", "Language"), nullptr, nullptr },
    { QT_TRANSLATE_NOOP("RoomModel", "Timezone"), nullptr, nullptr },
    { QT_TRANSLATE_NOOP("RoomModel", "Proxy Ping"), nullptr, QT_TRANSLATE_NOOP("RoomModel", "Proxy Ping") },
    { QT_TRANSLATE_NOOP("RoomModel", "Room Ping"), nullptr, QT_TRANSLATE_NOOP("RoomModel", "Room Ping") },
    { QT_TRANSLATE_NOOP("RoomModel", "TCP resets"), nullptr,
        QT_TRANSLATE_NOOP("RoomModel", "Lost TCP Connection Count") },
    { QT_TRANSLATE_NOOP("RoomModel", "UDP resets"), nullptr,
        QT_TRANSLATE_NOOP("RoomModel", "Lost UDP Connection Count") },
    { QT_TRANSLATE_NOOP("RoomModel", "Audio Gaps"), nullptr, QT_TRANSLATE_NOOP("RoomModel", "Audio Gaps") },
    { QT_TRANSLATE_NOOP("RoomModel", "Audio Recv"), nullptr, QT_TRANSLATE_NOOP("RoomModel", "Audio Bytes Received") },
    { QT_TRANSLATE_NOOP("RoomModel", "Video Recv"), nullptr, QT_TRANSLATE_NOOP("RoomModel", "Video Bytes Receieved") },
    { QT_TRANSLATE_NOOP("RoomModel", "Total Recv"), nullptr, QT_TRANSLATE_NOOP("RoomModel", "Total Bytes Received") },
    { QT_TRANSLATE_NOOP("RoomModel", "Codecs"), nullptr, QT_TRANSLATE_NOOP("RoomModel", "Video codecs") },
};

constexpr int kBlankImage = 63;
constexpr int kPresenterImage = 62;
const char* const kLogoPicture = ":sharedWidgets/images/logo/zbn.png";
const char* const kBarsDark[6] = { ":sharedWidgets/bars5.png", ":sharedWidgets/bars1.png", ":sharedWidgets/bars2.png",
    ":sharedWidgets/bars3.png", ":sharedWidgets/bars4.png", ":sharedWidgets/bars5.png" };
const char* const kBarsLight[6]
    = { ":sharedWidgets/bars5lite.png", ":sharedWidgets/bars1lite.png", ":sharedWidgets/bars2lite.png",
          ":sharedWidgets/bars3lite.png", ":sharedWidgets/bars4lite.png", ":sharedWidgets/bars5lite.png" };

QString tr(const char* text)
{
    return QCoreApplication::translate("RoomModel", text);
}

QString headerIconPath(const char* icon)
{
    if (icon && icon[0] == '@')
        return themeImagePath(QString::fromLatin1(icon + 1).toInt());
    return QString::fromLatin1(icon);
}

QPixmap fast(const QPixmap& p, int w, int h)
{
    return p.isNull() ? p : p.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A picture of the set: scaled to w x h by the factor, or loaded at its own size when w is 0.
QPixmap loadPicture(const QString& path, int w, int h, bool keep, double factor)
{
    QPixmap p(path);
    if (p.isNull() || w == 0)
        return factor == 1.0 || p.isNull() ? p
                                           : p.scaled(p.size() * factor, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QSize size(qRound(w * factor), qRound(h * factor));
    return keep ? p.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : p.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The first cell of a people row keeps the user id and the shown role as members: the rows are
// looked up by id and walked by role for every change of a large room's list.
class PeopleRow : public QStandardItem {
public:
    explicit PeopleRow(const QString& text)
        : shownText(text)
    {
    }

    QVariant data(int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return shownText;
        case kPeopleIdRole:
            return qulonglong(userId);
        case kPeopleShownRoleRole:
            return shownRole;
        default:
            return QStandardItem::data(role);
        }
    }

    void setData(const QVariant& value, int role) override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            shownText = value.toString();
            break;
        case kPeopleIdRole:
            userId = value.toULongLong();
            break;
        case kPeopleShownRoleRole:
            shownRole = value.toInt();
            break;
        default:
            QStandardItem::setData(value, role);
            return;
        }
        emitDataChanged();
    }

    QStandardItem* clone() const override { return new PeopleRow(*this); }

    static const PeopleRow* of(const QStandardItem* item)
    {
        return typeid(*item) == typeid(PeopleRow) ? static_cast<const PeopleRow*>(item) : nullptr;
    }

    QString shownText;
    uint64_t userId = 0;
    int shownRole = 0;

private:
    PeopleRow(const PeopleRow& other) = default;
};

uint64_t rowUserId(const QStandardItem* item)
{
    if (const PeopleRow* row = PeopleRow::of(item))
        return row->userId;
    return item->data(kPeopleIdRole).toULongLong();
}

int rowShownRole(const QStandardItem* item)
{
    if (const PeopleRow* row = PeopleRow::of(item))
        return row->shownRole;
    return item->data(kPeopleShownRoleRole).toInt();
}

QString rowShownText(const QStandardItem* item)
{
    if (const PeopleRow* row = PeopleRow::of(item))
        return row->shownText;
    return item->text();
}

bool isParticipantRole(int role)
{
    return role == MeetingRoleParticipant;
}

QStandardItem* textCell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setData(text, kPeopleSortRole);
    return item;
}

// The codec names of a list, or VP8's alone when it is empty.
QString codecText(const QList<uint16_t>& codecs)
{
    if (codecs.isEmpty())
        return QString::fromLatin1(mediaCodecName(1));
    QStringList names;
    for (uint16_t c : codecs)
        names << QString::fromLatin1(mediaCodecName(c));
    return names.join(QStringLiteral(", "));
}

// The alpha or beta edition, recognised once per process at the first codec list: 0 not yet known.
int g_testEdition = 0;

bool isTestEdition()
{
    if (g_testEdition == 0) {
        const bool test = gProductName.contains(QLatin1String("Palvek Alpha"))
            || gProductName.contains(QLatin1String("Palvek Beta"));
        g_testEdition = test ? 1 : 2;
    }
    return g_testEdition == 1;
}

} // namespace

void resetEditionForTest()
{
    g_testEdition = 0;
}

int gPeopleColumnCount = int(sizeof(kHeaders) / sizeof(kHeaders[0]));

QString clientTypeName(int clientType)
{
    switch (clientType) {
    case 0:
        return QStringLiteral("Uknown");
    case 2:
        return QStringLiteral("ZBN");
    case 5:
        return QStringLiteral("Orbisk");
    case 6:
        return QStringLiteral("Marlet");
    case 9:
        return QStringLiteral("Palvek");
    case 10:
        return QStringLiteral("Vessra");
    case 12:
        return QStringLiteral("Tolvin");
    case 13:
        return QStringLiteral("Kiosk");
    case 14:
    case 18:
        return QStringLiteral("Browser");
    case 15:
        return QStringLiteral("Chrome Extension");
    case 16:
        return QStringLiteral("ZBN Analytics");
    case 20:
        return QStringLiteral("PalvekXR");
    default:
        return QStringLiteral("Unknown");
    }
}

QString peopleShownName(const QString& name, int sessionKind)
{
    if (sessionKind != SessionKindPrivateCall)
        return name;
    const int blank = name.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return name;
    return name.left(blank) + QStringLiteral(" \n") + name.mid(blank + 1);
}

RoomPeople::RoomPeople(RoomApi& room, RoomModelNotify& notify)
    : m_room(room)
    , m_notify(notify)
    , m_handsUp(new QStandardItemModel(0, HandsUpColumnCount))
{
    loadIcons(0);
}

RoomPeople::~RoomPeople()
{
    delete m_model;
    delete m_handsUp;
}

void RoomPeople::createAudienceModel()
{
    if (!m_model)
        m_model = new VStandardItemModel(0, gPeopleColumnCount);
    for (int c = 0; c < gPeopleColumnCount; ++c) {
        const Header& h = kHeaders[c];
        auto* header = new QStandardItem(h.text ? tr(h.text) : QString());
        if (h.icon)
            header->setIcon(QIcon(QPixmap(headerIconPath(h.icon))));
        if (h.toolTip)
            header->setToolTip(tr(h.toolTip));
        m_model->setHorizontalHeaderItem(c, header);
    }
}

void RoomPeople::loadIcons(double factor)
{
    const bool first = factor == 0;
    const double f = first ? 1.0 : factor;
    // At construction some pictures keep other sizes and ways of scaling than after a rescale.
    Icons& i = m_icons;
    i.speaking = loadPicture(QStringLiteral(":sharedWidgets/images/room/speakerOn.png"), 22, 22, true, f);
    i.handUp = loadPicture(QStringLiteral(":sharedWidgets/images/room/handupOn.png"), first ? 13 : 20, 20, !first, f);
    i.away = loadPicture(QStringLiteral(":sharedWidgets/statusAway.png"), first ? 24 : 20, first ? 24 : 20, !first, f);
    i.blocksChat = loadPicture(QStringLiteral(":sharedWidgets/statusDND.png"), first ? 0 : 22, 22, true, f);
    i.presenter = loadPicture(themeImagePath(kPresenterImage), 20, 20, !first, f);
    i.micDenied = loadPicture(QStringLiteral(":sharedWidgets/micPermOff.png"), first ? 22 : 20, 20, true, f);
    i.micAllowed = loadPicture(QStringLiteral(":sharedWidgets/micPermOn.png"), 23, 20, true, f);
    i.cameraDenied = loadPicture(QStringLiteral(":sharedWidgets/videoPermOff.png"), 26, 20, true, f);
    i.cameraAllowed = loadPicture(QStringLiteral(":sharedWidgets/videoPermOn.png"), 26, 20, true, f);
    i.cameraOn = loadPicture(QStringLiteral(":sharedWidgets/images/room/videoOn.png"), 20, 20, !first, f);
    i.secondStream = loadPicture(QStringLiteral(":sharedWidgets/images/room/shareOn.png"), 20, 20, !first, f);
    i.yes = loadPicture(QStringLiteral(":sharedWidgets/YesOn.png"), 18, 16, !first, f);
    i.no = loadPicture(QStringLiteral(":sharedWidgets/noOn.png"), 18, 16, !first, f);
    i.mutedDark = loadPicture(QStringLiteral(":sharedWidgets/mic_muted_dark.png"), 23, 20, true, f);
    i.mutedLight = loadPicture(QStringLiteral(":sharedWidgets/mic_muted_light.png"), 23, 20, true, f);
    i.blank = QIcon(QPixmap(themeImagePath(kBlankImage)));
    for (int n = 0; n < 6; ++n) {
        i.barsDark[n] = QIcon(loadPicture(QString::fromLatin1(kBarsDark[n]), 0, 0, true, f));
        i.barsLight[n] = QIcon(loadPicture(QString::fromLatin1(kBarsLight[n]), 0, 0, true, f));
    }
}

void RoomPeople::setHeaderIcons()
{
    if (!m_model)
        return;
    const QIcon icons[]
        = { QIcon(m_icons.mutedDark), QIcon(m_icons.handUp), QIcon(m_icons.yes), QIcon(m_icons.speaking),
              QIcon(m_icons.cameraOn), QIcon(m_icons.presenter), QIcon(m_icons.blocksChat), m_icons.barsDark[0] };
    for (int c = PeopleMic; c <= PeopleNetwork; ++c) {
        QStandardItem* header = m_model->horizontalHeaderItem(c);
        if (header)
            header->setIcon(icons[c - PeopleMic]);
    }
}

void RoomPeople::addUser(uint64_t userId, const QString& name, const QString& email, int platform,
    const QString& version, const QString& language, const QString& timeZone, int role, int clientType)
{
    if (!m_model)
        createAudienceModel();
    const QString shown = peopleShownName(name, m_room.sessionKind());
    auto* first = new PeopleRow(shown);
    if (userId == m_room.localUserId()) {
        QFont font = first->font();
        font.setWeight(75);
        first->setFont(font);
    }
    first->setData(name, kPeopleNameRole);
    first->setData(qulonglong(userId), kPeopleIdRole);
    first->setData(email, kPeopleEmailRole);
    first->setData(platform, kPeoplePlatformRole);
    first->setData(version, kPeopleVersionRole);
    first->setData(language, kPeopleLanguageRole);
    first->setData(timeZone, kPeopleTimeZoneRole);
    first->setData(role, kPeopleAssignedRoleRole);
    first->setData(role, kPeopleShownRoleRole);
    first->setData(false, kPeopleBlocksChatRole);
    first->setData(0, kPeopleQualityRole);
    first->setData(clientType, kPeopleClientTypeRole);
    first->setData(name.toUpper(), kPeopleSortRole);
    int shownRole = role;
    if (m_eventMode && role == MeetingRoleNone) {
        shownRole = MeetingRolePresenter;
        first->setData(shownRole, kPeopleShownRoleRole);
    }
    if (m_showFaces)
        first->setIcon(m_icons.blank);
    if (!email.trimmed().isEmpty())
        first->setToolTip(toolTipText(email));

    QList<QStandardItem*> row;
    row << first;
    auto* mic = new QStandardItem();
    mic->setData(true, kPeopleMutedRole);
    mic->setData(true, kPeopleSortRole);
    auto* hand = new QStandardItem();
    hand->setData(qulonglong(userId), kPeopleIdRole);
    hand->setData(false, kPeopleHandRole);
    hand->setData(false, kPeopleAwayRole);
    hand->setData(0, kPeopleSortRole);
    auto* vote = new QStandardItem();
    vote->setData(0, kPeopleVoteRole);
    vote->setData(0, kPeopleSortRole);
    auto* speaking = new QStandardItem();
    speaking->setData(0, kPeopleMicOverrideRole);
    speaking->setData(0, kPeopleSortRole);
    auto* video = new QStandardItem();
    video->setData(0, kPeopleCameraOverrideRole);
    video->setData(false, kPeopleCameraOnRole);
    video->setData(false, kPeopleSecondStreamRole);
    video->setData(0, kPeopleSortRole);
    auto* roleCell = new QStandardItem();
    roleCell->setData(shownRole, kPeopleShownRoleRole);
    roleCell->setData(shownRole, kPeopleSortRole);
    roleCell->setToolTip(meetingRoleText(shownRole));
    if (shownRole == MeetingRolePresenter || shownRole == MeetingRolePromoted)
        roleCell->setIcon(QIcon(m_icons.presenter));
    auto* blocks = new QStandardItem();
    blocks->setData(false, kPeopleSortRole);
    auto* network = new QStandardItem();
    network->setData(0, kPeopleQualityRole);
    network->setData(0, kPeopleSortRole);
    network->setIcon(m_icons.barsLight[0]);
    row << mic << hand << vote << speaking << video << roleCell << blocks << network;
    row << textCell(clientTypeName(clientType)) << textCell(platformName(platform)) << textCell(version)
        << textCell(languageDisplayName(language)) << textCell(timeZone) << textCell(QString());
    for (int c = PeopleRoomPing; c < gPeopleColumnCount; ++c) {
        auto* zero = new QStandardItem(QStringLiteral("0"));
        zero->setData(0, kPeopleSortRole);
        row << zero;
    }
    updateUserMicStatus(mic, userId);
    insertOrdered(row, shownRole, name);
}

void RoomPeople::insertOrdered(const QList<QStandardItem*>& row, int shownRole, const QString& shownText)
{
    const bool participant = isParticipantRole(shownRole);
    const int rows = m_model->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QStandardItem* item = m_model->item(r, PeopleName);
        if (!item)
            continue;
        const bool rowParticipant = isParticipantRole(rowShownRole(item));
        if (rowParticipant && !participant) {
            m_model->insertRow(r, row);
            return;
        }
        if (rowParticipant == participant && rowShownText(item).compare(shownText, Qt::CaseInsensitive) > 0) {
            m_model->insertRow(r, row);
            return;
        }
    }
    m_model->appendRow(row);
}

void RoomPeople::removeUser(uint64_t userId)
{
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    if (userId != m_room.localUserId()) {
        const QString name = m_model->item(row, PeopleName)->data(kPeopleNameRole).toString();
        VLOG << QStringLiteral("___uEvent14   ___ Remote user(id=%1, name=%2) exited room(id=%3, name=%4)")
                    .arg(userId)
                    .arg(name)
                    .arg(m_room.roomId())
                    .arg(m_room.roomName());
    }
    m_model->removeRow(row);
}

void RoomPeople::setUserClientType(uint64_t userId, int clientType)
{
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    QStandardItem* first = m_model->item(row, PeopleName);
    first->setData(clientType, kPeopleClientTypeRole);
    if (QStandardItem* client = m_model->item(row, PeopleClient)) {
        client->setText(clientTypeName(clientType));
        client->setData(clientTypeName(clientType), kPeopleSortRole);
    }
    if (clientType != 2 && clientType != 3)
        return;
    const QImage logo(QString::fromLatin1(kLogoPicture));
    first->setData(pictureBytes(logo, "PNG"), kPeoplePictureRole);
    if (m_showFaces)
        first->setIcon(QIcon(fast(QPixmap::fromImage(logo), 50, 50)));
}

void RoomPeople::onUserCodecs(uint64_t userId, const QList<uint16_t>& codecs)
{
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    const QString text = codecText(codecs);
    if (QStandardItem* cell = m_model->item(row, PeopleCodecs)) {
        cell->setText(text);
        cell->setData(text, kPeopleSortRole);
    }
    if (!isTestEdition())
        return;
    QStandardItem* first = m_model->item(row, PeopleName);
    const QString email = first->data(kPeopleEmailRole).toString().trimmed();
    first->setToolTip(
        toolTipText(email + (email.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("Codecs: ") + text));
}

void RoomPeople::renameUser(uint64_t userId, const QString& name)
{
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    QList<QStandardItem*> items = m_model->takeRow(row);
    QStandardItem* first = items.value(PeopleName);
    const QString shown = peopleShownName(name, m_room.sessionKind());
    first->setData(name.toUpper(), kPeopleSortRole);
    first->setData(name, kPeopleNameRole);
    first->setText(shown);
    insertOrdered(items, first->data(kPeopleShownRoleRole).toInt(), shown);
}

QStandardItem* RoomPeople::findUserItem(uint64_t userId) const
{
    const int row = findUserRow(userId);
    return row < 0 ? nullptr : m_model->item(row, PeopleName);
}

int RoomPeople::findUserRow(uint64_t userId) const
{
    if (!m_model)
        return -1;
    const int rows = m_model->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QStandardItem* item = m_model->item(r, PeopleName);
        if (item && rowUserId(item) == userId)
            return r;
    }
    return -1;
}

QStandardItem* RoomPeople::peopleItemAt(const QModelIndex& index) const
{
    if (!m_model || !index.isValid() || index.model() != m_model)
        return nullptr;
    return m_model->item(index.row(), PeopleName);
}

QPixmap RoomPeople::storedPicture(const QStandardItem* item) const
{
    return decodedPicture(item->data(kPeoplePictureRole).toByteArray());
}

QPixmap RoomPeople::userPicture(uint64_t userId) const
{
    const QStandardItem* item = findUserItem(userId);
    if (!item)
        return QPixmap();
    if (item->data(kPeoplePictureRole).toByteArray().isEmpty())
        return fast(QPixmap(themeImagePath(kBlankImage)), 50, 16);
    return fast(storedPicture(item), 50, 50);
}

QPixmap RoomPeople::userFullPicture(uint64_t userId) const
{
    const QStandardItem* item = findUserItem(userId);
    return item ? storedPicture(item) : QPixmap();
}

void RoomPeople::setUserPicture(uint64_t userId, const QByteArray& bytes)
{
    if (QStandardItem* item = findUserItem(userId))
        item->setData(bytes, kPeoplePictureRole);
}

void RoomPeople::setShowFaces(bool on)
{
    m_showFaces = on;
    if (!m_model)
        return;
    const QPixmap blank = fast(QPixmap(themeImagePath(kBlankImage)), 50, 20);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStandardItem* item = m_model->item(r, PeopleName);
        if (!item)
            continue;
        if (!on) {
            item->setIcon(QIcon());
            continue;
        }
        const bool hasPicture = !item->data(kPeoplePictureRole).toByteArray().isEmpty();
        if (isParticipantRole(item->data(kPeopleShownRoleRole).toInt()) || !hasPicture)
            item->setIcon(QIcon(blank));
        else
            item->setIcon(QIcon(fast(storedPicture(item), 50, 50)));
    }
}

void RoomPeople::redrawRolePicture(QStandardItem* first, int role) const
{
    if (!m_showFaces) {
        first->setIcon(QIcon());
        return;
    }
    const bool hasPicture = !first->data(kPeoplePictureRole).toByteArray().isEmpty();
    const QPixmap blank(themeImagePath(kBlankImage));
    if (isParticipantRole(role)) {
        const int platform = first->data(kPeoplePlatformRole).toInt();
        if ((platform == 7 || platform == 10) && hasPicture)
            first->setIcon(QIcon(fast(storedPicture(first), 50, 50)));
        else
            first->setIcon(QIcon(fast(blank, 50, 20)));
        return;
    }
    first->setIcon(QIcon(hasPicture ? fast(storedPicture(first), 50, 50) : fast(blank, 50, 16)));
}

void RoomPeople::updateRoomModelTheme(bool dark)
{
    const auto yes = [](bool b) { return b ? "True" : "False"; };
    VLOG << "RoomModel::updateRoomModelTheme: m_isDarkTheme? " << yes(m_darkTheme) << ", isDarkTheme? " << yes(dark);
    if (dark == m_darkTheme)
        return;
    m_darkTheme = dark;
    if (!m_model)
        return;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QStandardItem* first = m_model->item(r, PeopleName);
        QStandardItem* mic = m_model->item(r, PeopleMic);
        if (first && mic)
            updateUserMicStatus(mic, first->data(kPeopleIdRole).toULongLong());
    }
}

void RoomPeople::updateRoomModelScaling(double factor)
{
    VLOG << "RoomModel::updateRoomModelScaling: screenScaleFactor = " << QString::number(factor, 'g', 6);
    loadIcons(factor);
    setHeaderIcons();
}

void RoomPeople::updateUserMicStatus(QStandardItem* micItem, uint64_t userId)
{
    if (!micItem)
        return;
    const UserRecord* user = m_room.findUser(userId);
    if (!user)
        VLOG << "updateUserMicStatus: could not find user[" << userId << "] to get mic permissions";
    const int override = user ? user->m_micOverride : UserRecord::kOverrideNone;
    const bool allowed = user ? user->hasPermission(RoomPermission::Microphone) : true;
    const bool muted = micItem->data(kPeopleMutedRole).toBool();
    if (override != 2 && allowed && muted)
        micItem->setIcon(QIcon(m_darkTheme ? m_icons.mutedLight : m_icons.mutedDark));
    else
        micItem->setIcon(QIcon());
}

// The pane's room key row: creating a key for the selected room, entering a room (or a room group) by
// key, clearing an expired key; the favourite-rooms option; room capacities; the room tile view; and the
// custom status-message dialog's requests.
#include "base/globals.h"
#include "base/guid.h"
#include "base/userPrefs.h"
#include "store/permissionIds.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/presence/customizeStatusDlg.h"
#include "ui/presence/presenceWidget.h"
#include "ui/presence/roomListView.h"
#include "ui/rooms/roomTreeWidget.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr uint8_t kQuickKeyKind = 1;
constexpr int32_t kNoWindow = -1;
const QString kRoomGroupKeyPrefix = QStringLiteral("RG");

} // namespace

void PresenceWidget::buildRoomKeyParts()
{
    m_roomListView = new RoomListView(this);
    m_roomListView->setAcceptDrops(false);
    m_roomListView->hide();
    connect(m_keyField, &QLineEdit::textChanged, this, &PresenceWidget::onKeyFieldTextChanged);
}

void PresenceWidget::showRoomKeyMessage(const QString& text, Qt::Alignment alignment)
{
    new VDialog(nullptr, nullptr, gProductName, text, this, true, false, false, nullptr, QString(), alignment);
}

// ---- The key field ----

QString PresenceWidget::keyText() const
{
    return m_keyField->text().trimmed();
}

void PresenceWidget::setKeyText(const QString& text)
{
    // The field holds what the rooms tab puts there, also a text beyond the typing limit, so that
    // entering refuses it instead of sending a cut key.
    m_keyField->setMaxLength(std::max(kMaxKeyLength, int(text.size())));
    m_keyField->setText(text);
    m_shownKey = text;
}

void PresenceWidget::onKeyFieldTextChanged(const QString& text)
{
    if (m_keyField->maxLength() > kMaxKeyLength && text.size() <= kMaxKeyLength)
        m_keyField->setMaxLength(kMaxKeyLength);
}

void PresenceWidget::keyExpired()
{
    if (m_keyField->text().isEmpty() || m_keyField->text() != m_shownKey)
        return;
    m_keyField->clear();
    m_shownKey.clear();
}

// ---- Creating a key and entering by key ----

void PresenceWidget::onCreateKey()
{
    if (model().roomsModel()->rowCount() == 0) {
        showRoomKeyMessage(tr("You must first create a room before creating a room Key."));
        return;
    }
    const uint64_t roomId = m_roomTree->selectedRoomId();
    if (roomId == 0) {
        showRoomKeyMessage(tr("Please select a room from the list above and try again."));
        return;
    }
    const RoomItem* room = model().findRoomItem(roomId);
    if (!room)
        return;
    if (room->hasPermission(RoomPermission::CreateKeys))
        model().sendCreateRoomKeys(roomId, kQuickKeyKind, 0);
    else
        showRoomKeyMessage(tr("Sorry, you do not have permission to create keys for that room"));
}

void PresenceWidget::onEnterByKey()
{
    const QString key = keyText();
    if (key.isEmpty()) {
        if (!m_roomTree->enterSelectedRoom())
            showRoomKeyMessage(tr("Please enter a key."));
        return;
    }
    if (key.size() > kMaxKeyLength) {
        showRoomKeyMessage(tr("Sorry, that key is not valid."));
        return;
    }
    if (key.left(2).compare(kRoomGroupKeyPrefix, Qt::CaseInsensitive) == 0) {
        model().sendUseRoomGroupKey(key);
        m_keyField->clear();
        return;
    }
    model().sendEnterRoomByKey(kNoWindow, key, Guid(), Guid());
    // The main window enables it again on a key error or a failed log-on, the rooms tab on a selection.
    m_enterRoom->setEnabled(false);
}

// ---- Favourite rooms and capacities ----

void PresenceWidget::onShowOnlyRoomFavoritesBtn()
{
    int favourites = 0;
    for (int i = 0; i < model().roomCount(); ++i)
        favourites += model().roomAt(i)->m_flag ? 1 : 0;
    if (favourites == 0 && !m_prefs->showOnlyRoomFavorites) {
        showRoomKeyMessage(tr("No favorite rooms in list.  To designate a room as a favorite, right click on the "
                              "room and select ")
                + QLatin1Char('"') + tr("Add room to favorites") + QStringLiteral("\"."),
            Qt::AlignLeft | Qt::AlignVCenter);
        m_favoritesOnly->setChecked(false);
        return;
    }
    m_prefs->showOnlyRoomFavorites = !m_prefs->showOnlyRoomFavorites;
    m_favoritesOnly->setChecked(m_prefs->showOnlyRoomFavorites);
    m_roomTree->showFavoritesOnly(m_prefs->showOnlyRoomFavorites);
    PVQSettings settings;
    settings.setValue(QStringLiteral("Settings/showOnlyRoomFavorites"), m_prefs->showOnlyRoomFavorites);
}

void PresenceWidget::onRoomCapacity(uint64_t roomId, uint32_t capacity)
{
    RoomItem* room = model().findRoomItem(roomId);
    if (!room)
        return;
    room->setCapacity(int16_t(capacity));
    m_roomTree->notifyEventsDialog(roomId);
}

// ---- Custom status messages ----

void PresenceWidget::openCustomizeStatusDialog()
{
    // One dialog at a time: an earlier one that OK or Cancel hid goes first.
    if (m_statusDlg)
        m_statusDlg->close();
    m_statusDlg = new CustomizeStatusDlg(this);
    m_statusDlg->setWindowModality(Qt::ApplicationModal);
    m_statusDlg->show();
    m_statusDlg->raise();
    m_statusDlg->activateWindow();
}

CustomizeStatusDlg* PresenceWidget::statusDialog() const
{
    return m_statusDlg;
}

void PresenceWidget::onStatusDialogClosed()
{
    if (m_statusDlg)
        m_statusDlg->deleteLater();
    m_statusDlg = nullptr;
}

void PresenceWidget::addStatusMessage(int mode, const QString& text)
{
    model().sendStatusMsgAdd(mode, text);
}

void PresenceWidget::modifyStatusMessage(uint64_t messageId, int mode, const QString& text)
{
    model().sendStatusMsgMod(messageId, mode, text);
}

void PresenceWidget::deleteStatusMessage(uint64_t messageId)
{
    model().sendStatusMsgDel(messageId);
}

// Raised hands, applause, away and private-chat blocking of the room window: the local toggles, the
// hand-up displays (the button's badge, the queue in the left pane, the floating queue window, the
// toast), the hand-up queue menu, and the applause meter with its timer. The room session keeps who has
// a hand up; the window only shows it.
#include "base/globals.h"
#include "base/userPrefs.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sounds.h"
#include "ui/room/handupQueue.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomWidget.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// Shared by the icon of the left pane's section and the hand-up toast.
const char* const kHandPicture = ":sharedWidgets/images/room/hand_v2.png";
} // namespace

HandupQueue* RoomWidget::handUpQueue() const
{
    return m_handUpQueue;
}

HandupWindow* RoomWidget::handUpWindow() const
{
    return m_handUpWindow;
}

// Must run before the hand count changes: onHandsUpChanged() uses the section and its title label
// without a null check.
void RoomWidget::buildHandUpQueue()
{
    m_handUpIconLabel->setPixmap(
        QPixmap(QString::fromLatin1(kHandPicture)).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_handUpTitleLabel->setText(tr("Hands up: %1").arg(0));
    m_handUpQueue = new HandupQueue(this, m_handUpSection);
    // Index 1 puts the queue after the layout's first entry, and stretch 1 gives it the spare
    // height.
    if (auto* column = qobject_cast<QVBoxLayout*>(m_handUpSection->layout()))
        column->insertWidget(1, m_handUpQueue, 1);
    // Made once and owned by the window, so they outlive each queue menu; actOnHandUpChoice()
    // recognises them by pointer.
    m_handDownAct = new QAction(tr("&Hand down"), this);
    m_allHandsDownAct = new QAction(tr("&All hands down"), this);
}

// ---------------------------------------------------------------- the own hand

void RoomWidget::setHandDisplays(bool raised)
{
    if (m_raiseHandAct) {
        // Comes before setChecked(), as a checked state only takes effect on a checkable action.
        m_raiseHandAct->setCheckable(true);
        m_raiseHandAct->setChecked(raised);
        m_raiseHandAct->setText(raised ? tr("&Hand down") : tr("&Raise hand"));
    }
    if (m_handButton) {
        m_handButton->setChecked(raised);
        m_handButton->setToolTip(raised ? tr("Hand down") : tr("Raise hand"));
    }
}

void RoomWidget::onHandup()
{
    if (m_palvekMenu)
        m_palvekMenu->close();
    // The wish is flipped here first; the room model and the displays are then brought in line
    // with it. onHandDown() and onHandsUpChanged() can clear it again.
    m_handRaised = !m_handRaised;
    // Coming back first: the room then sees the hand of someone present.
    if (m_handRaised && m_away)
        onAway();
    RoomModel::setHandRaised(localUserId(), m_handRaised);
    setHandDisplays(m_handRaised);
}

void RoomWidget::onHandDown(uint64_t userId)
{
    // The model is updated for whoever it was; the button and the action follow only when it was
    // the local user's hand.
    RoomModel::onHandDown(userId);
    if (userId != localUserId())
        return;
    m_handRaised = false;
    setHandDisplays(false);
}

// Resets only the wording here. m_handRaised and the checked states are cleared in
// onHandsUpChanged() once the count is 0.
void RoomWidget::sendAllHandsDown()
{
    if (m_handButton) {
        m_handButton->setAccessibleName(tr("Raise hand"));
        m_handButton->setToolTip(tr("Raise hand"));
    }
    if (m_raiseHandAct)
        m_raiseHandAct->setText(tr("&Raise hand"));
    RoomModel::sendAllHandsDown();
}

// Brings every hand-up display in line with the session's count. At 0 all of them are put away and
// the method ends; above 0 they appear as permissions, preferences and the window's state allow.
void RoomWidget::onHandsUpChanged()
{
    const int n = handsUpCount();
    const bool configured = m_toolbarConfig.flag(ToolbarConfig::RaiseHand);
    m_handUpTitleLabel->setText(tr("Hands up: %1").arg(n));
    if (m_handButton)
        m_handButton->setBottomCount(n);
    RoomPeopleWidget* pane = peoplePane();
    if (n == 0) {
        // An entry the configuration does not hold is shown only while hands are up: it goes at 0
        // and comes back with the first hand.
        if (!configured && m_raiseHandAct && m_raiseHandAct->isVisible()) {
            m_toolbarConfig.setTransient(ToolbarConfig::TransientRaiseHand, false);
            m_raiseHandAct->setVisible(false);
        }
        if (m_handUpWindow)
            m_handUpWindow->updateTitle();
        // No hand up at all means the own hand is down too, even if no separate message said so.
        m_handRaised = false;
        setHandDisplays(false);
        m_handUpSection->hide();
        if (m_handUpWindow)
            m_handUpWindow->hide();
        if (pane)
            pane->list()->resizeColumns();
        if (hasPermission(RoomPermission::LowerHands))
            cleanLeftPane(false);
        return;
    }
    if (!configured && m_raiseHandAct && !m_raiseHandAct->isVisible()) {
        m_toolbarConfig.setTransient(ToolbarConfig::TransientRaiseHand, true);
        m_raiseHandAct->setVisible(true);
    }
    if (m_handUpWindow)
        m_handUpWindow->updateTitle();
    bool paneShown = false;
    // isHidden() asks whether the section itself was hidden. isVisible() would also be false while
    // the whole window is minimised, and the section would count as newly opened each time.
    if (hasPermission(RoomPermission::HandUpQueue) && m_handUpSection->isHidden()) {
        m_handUpSection->show();
        // The button is also checked when the section opens, so its checked state does not stand
        // for the own hand alone.
        if (m_handButton)
            m_handButton->setChecked(true);
        paneShown = true;
    }
    const bool away = chatWindowMinimized() || !chatWindowActive();
    UserPrefs prefs;
    prefs.load();
    // The toast is for a user who may miss the change: the window is minimised or inactive, or the
    // toolbar is folded. The own hand raises none, and since it shows a name it needs the People
    // permission.
    if (prefs.showPopupOnHandup && (away || !m_toolbarExpanded)) {
        const QString name = lastHandUpName();
        const uint64_t userId = lastHandUpUserId();
        if (userId != localUserId() && hasPermission(RoomPermission::People))
            showToast(tr("Hand up"), name, tr("Hands up: %1").arg(n), QPixmap(QString::fromLatin1(kHandPicture)),
                kHandUpToastMs);
    }
    // While something is shared and this window is out of sight, the queue floats in a window of
    // its own. It is made on first need, then only hidden and shown again.
    if (away && sharing().isShareSessionOpen()) {
        if (!m_handUpWindow)
            m_handUpWindow = new HandupWindow(this);
        m_handUpWindow->updateTitle();
        m_handUpWindow->show();
    }
    if (pane)
        pane->list()->resizeColumns();
    // Only when the section has just opened; a further hand leaves the left pane as it is.
    if (paneShown)
        cleanLeftPane(false);
}

// ---------------------------------------------------------------- the hand-up queue menu

void RoomWidget::noPermissionNotice()
{
    new VDialog(
        nullptr, nullptr, gFullProductName, tr("Sorry, you do not have permission to do this right now."), this, true);
}

// Fills the menu and returns the user of the clicked row, or 0 when the click hit no row; then
// only the entry for all hands can appear.
uint64_t RoomWidget::buildHandUpQueueMenu(QMenu& menu, const QModelIndex& index)
{
    uint64_t userId = 0;
    if (index.isValid() && index.model()) {
        // The id is stored in column 0, whichever column was clicked.
        const QModelIndex first = index.model()->index(index.row(), 0);
        userId = first.data(kPeopleIdRole).toULongLong();
    }
    if (hasPermission(RoomPermission::LowerHands)) {
        if (userId)
            menu.addAction(m_handDownAct);
        menu.addAction(m_allHandsDownAct);
    }
    if (const UserRecord* u = userId ? findUser(userId) : nullptr)
        addOverrideMenus(menu, *u);
    return userId;
}

void RoomWidget::handUpQueueMenu(const QModelIndex& index)
{
    QMenu menu;
    const uint64_t userId = buildHandUpQueueMenu(menu, index);
    if (menu.isEmpty())
        return;
    // The menu is still alive while the choice is handled; a dismissed menu gives null and nothing
    // happens.
    if (QAction* chosen = menu.exec(QCursor::pos()))
        actOnHandUpChoice(chosen, userId);
}

void RoomWidget::actOnHandUpChoice(QAction* chosen, uint64_t userId)
{
    if (chosen == m_allHandsDownAct) {
        // Checked again, since the permission can be withdrawn while the menu is open.
        if (hasPermission(RoomPermission::LowerHands))
            sendAllHandsDown();
        else
            noPermissionNotice();
        return;
    }
    if (chosen == m_handDownAct) {
        if (hasPermission(RoomPermission::LowerHands))
            RoomModel::setHandRaised(userId, false);
        else
            noPermissionNotice();
        return;
    }
    // The remaining entries are the overrides, each known by its action; an action that matches
    // none does nothing.
    for (const PermissionOverride& o : permissionOverrides()) {
        if (o.action != chosen)
            continue;
        if (hasPermission(RoomPermission::OverrideMicAndCamera))
            sendOverridePermission(userId, o.permission, uint8_t(o.value));
        else
            noPermissionNotice();
        return;
    }
}

// ---------------------------------------------------------------- permissions

void RoomWidget::applyHandUpPermissions()
{
    // Only takes displays away. Gaining the permission shows nothing here; that is left to
    // onHandsUpChanged().
    if (hasPermission(RoomPermission::HandUpQueue))
        return;
    if (m_handUpWindow)
        m_handUpWindow->hide();
    m_handUpSection->hide();
    if (m_handButton)
        m_handButton->setChecked(false);
}

void RoomWidget::refreshHandUpDisplays()
{
    if (sessionKind() == SessionKindPrivateCall)
        return;
    if (!hasPermission(RoomPermission::RaiseHand)) {
        if (!m_handUpSection->isHidden())
            cleanLeftPane(true);
        return;
    }
    if (isPresenter())
        onHandsUpChanged();
}

// ---------------------------------------------------------------- applause

void RoomWidget::applaud()
{
    sendApplaud();
    m_applauseTimer->start(kApplauseMs);
}

void RoomWidget::onApplaud()
{
    if (!hasPermission(RoomPermission::Applaud))
        return;
    // A button outside the configuration appears for the moment. Each further applause restarts
    // the timer, so it goes kApplauseMs after the last one.
    if (!m_toolbarConfig.flag(ToolbarConfig::Applaud)) {
        m_toolbarConfig.setTransient(ToolbarConfig::TransientApplause, true);
        m_applauseTimer->start(kApplauseMs);
    }
    if (m_applaudAct)
        m_applaudAct->setVisible(true);
    if (m_applauseMeter) {
        // Without a parent, show() would open the meter as a window of its own.
        if (m_applauseMeter->parentWidget())
            m_applauseMeter->show();
        m_applauseMeter->addApplause();
    }
    UserPrefs prefs;
    prefs.load();
    if (prefs.playSoundOnApplause && m_applauseSound && QFileInfo::exists(m_applauseSound->fileName()))
        m_applauseSound->play();
}

void RoomWidget::onApplauseTimer()
{
    // Stopped by hand, so the tick is not repeated until the next applause starts it again.
    m_applauseTimer->stop();
    if (!m_toolbarConfig.flag(ToolbarConfig::Applaud))
        m_toolbarConfig.setTransient(ToolbarConfig::TransientApplause, false);
    // After the applause the permission decides what stays visible, so both are shown or hidden to
    // match it.
    const bool applause = hasPermission(RoomPermission::Applaud);
    if (m_applaudAct)
        m_applaudAct->setVisible(applause);
    if (m_applauseMeter && m_applauseMeter->parentWidget())
        m_applauseMeter->setVisible(applause);
}

// ---------------------------------------------------------------- away and private chat

void RoomWidget::onAway()
{
    // The new state is sent and also applied here at once, without waiting for the room;
    // onUserAwayInRoom() then drops the echo.
    m_away = !m_away;
    if (m_awayAct)
        m_awayAct->setChecked(m_away);
    sendUserAwayInRoom(m_away);
    onUserAwayInRoom(localUserId(), m_away);
}

void RoomWidget::onUserAwayInRoom(uint64_t userId, bool away)
{
    // The room relays the own state back: a state the row already shows is not counted twice.
    if (const QStandardItem* row = findUserItem(userId)) {
        // The away flag lives in the hand column of the row. A user without a row or that item
        // goes straight to the model.
        const QStandardItem* hand = peopleModel()->item(row->row(), PeopleHand);
        if (hand && hand->data(kPeopleAwayRole).toBool() == away)
            return;
    }
    RoomModel::onUserAwayInRoom(userId, away);
}

void RoomWidget::onBlockPrivateChatAct()
{
    m_blockingPrivateChat = !m_blockingPrivateChat;
    if (m_blockPrivateChatAct)
        m_blockPrivateChatAct->setChecked(m_blockingPrivateChat);
    sendBlockPrivateChat(m_blockingPrivateChat);
    // Applied to the own row directly as well; the notice that follows is for switching the block
    // on, not off.
    RoomModel::onBlockPrivateChat(localUserId(), m_blockingPrivateChat);
    if (m_blockingPrivateChat)
        onPrivateChatBlocked(localUserId());
}

void RoomWidget::applyHandUpScaleFactor()
{
    // The queue in the pane and the one in the floating window are separate widgets, so each needs
    // the factor.
    if (m_handUpQueue)
        m_handUpQueue->applyScaleFactor(m_scaleFactor);
    if (m_handUpWindow)
        m_handUpWindow->queue()->applyScaleFactor(m_scaleFactor);
}

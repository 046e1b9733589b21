// Yes/no polls of the room window and the room configuration for participants. A presenter opens,
// resets and closes the poll for everybody; the votes reach the counts and the voting buttons only
// through the room's echo (the room session counts them). The configuration dialog writes the room
// options and hands them to the room.
#include "base/log.h"
#include "store/permissionIds.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomConfigDialog.h"
#include "ui/room/roomWidget.h"
#include "ui/room/toolbarWidget.h"
#include "ui/room/yesNoWidget.h"

#include <QAction>
#include <QToolButton>

namespace {
// Also serves as the top offset itself when there is no bar to measure from.
constexpr int kPollBelowMediaBar = 10;
} // namespace

YesNoBtnWidget* RoomWidget::pollButtons() const
{
    return m_pollButtons;
}

YesNoWidget* RoomWidget::pollResults() const
{
    return m_pollResults;
}

RoomConfigDialog* RoomWidget::roomConfigDialog() const
{
    return m_roomConfigDialog;
}

// Without a people pane nothing is built and the poll menu entries get no handlers here, which is
// why the later uses of m_pollResults test it for null.
void RoomWidget::buildPollWidgets()
{
    RoomPeopleWidget* pane = peoplePane();
    if (!pane)
        return;
    auto* results = new YesNoWidget(pane);
    // onYesNoClear is overloaded; the empty qOverload picks the variant that also tells the room,
    // not the one that only resets locally.
    connect(results->resetButton(), &QToolButton::clicked, this, qOverload<>(&RoomWidget::onYesNoClear));
    connect(results->closeButton(), &QToolButton::clicked, this, &RoomWidget::onYesNoClose);
    pane->setYesNoWidget(results);
    m_pollResults = results;

    setPeopleMenuHandler(m_startPollAct, [this](const PeopleTarget&) {
        // onYesNoShow changes this window only, so the send has to accompany it for the others to
        // see the poll.
        onYesNoShow(true);
        sendYesNoShow(sessionGuid(), true);
    });
    setPeopleMenuHandler(m_closePollAct, [this](const PeopleTarget&) {
        onYesNoShow(false);
        sendYesNoShow(sessionGuid(), false);
    });
    setPeopleMenuHandler(m_resetPollAct, [this](const PeopleTarget&) { onYesNoClear(); });
    setPeopleMenuHandler(m_configureRoomAct, [this](const PeopleTarget&) { onRoomConfig(); });
}

void RoomWidget::onYesNoShow(bool show)
{
    if (show) {
        // Showing an already open poll reuses its buttons, while closing deletes them, so each
        // reopened poll starts with a new widget.
        if (!m_pollButtons)
            m_pollButtons = new YesNoBtnWidget(this);
        m_pollButtons->show();
        m_pollButtons->raise();
        // Below the media buttons; below the top bar while they are not shown.
        QWidget* above = m_mediaButtons && m_mediaButtons->isVisibleTo(this) ? static_cast<QWidget*>(m_mediaButtons)
                                                                             : static_cast<QWidget*>(m_topBar);
        // The bar's lower edge is mapped into window coordinates, since the move below is relative
        // to this window. With a lower edge at 48, a window 1000 wide and buttons 200 wide, they
        // land at x 400, y 58.
        const int top
            = above ? above->mapTo(this, QPoint(0, above->height())).y() + kPollBelowMediaBar : kPollBelowMediaBar;
        m_pollButtons->move((width() - m_pollButtons->width()) / 2, top);
    } else if (m_pollButtons) {
        YesNoBtnWidget* buttons = m_pollButtons;
        // Cleared before the widget goes, so that code reached while it hides or is destroyed
        // finds no buttons instead of dying ones.
        m_pollButtons = nullptr;
        buttons->hide();
        delete buttons;
    }
    if (RoomPeopleWidget* pane = peoplePane())
        pane->showYesNo(show);
}

// The local half of a reset: it sends nothing and ignores the message, so a null pointer is fine.
void RoomWidget::onYesNoClear(ObjMsg*)
{
    resetPoll();
    if (m_pollButtons)
        m_pollButtons->reset(true);
}

void RoomWidget::onYesNoClear()
{
    sendYesNoClear(sessionGuid());
    onYesNoClear(nullptr);
}

void RoomWidget::onYesNoClose()
{
    sendYesNoShow(sessionGuid(), false);
    onYesNoShow(false);
}

void RoomWidget::onPollResult(int yesCount, int noCount, int people)
{
    if (m_pollResults)
        m_pollResults->setResults(yesCount, noCount, people);
}

void RoomWidget::onPollStateChanged(int vote)
{
    // A vote state that arrives while no poll is open is dropped.
    if (m_pollButtons)
        m_pollButtons->setVote(vote);
}

void RoomWidget::applyPollPermissions()
{
    if (m_pollResults)
        m_pollResults->setManageButtonsVisible(hasPermission(RoomPermission::YesNoPolls));
}

// ---------------------------------------------------------------- room configuration

void RoomWidget::onRoomConfig()
{
    if (!hasPermission(RoomPermission::RoomConfiguration))
        return;
    if (m_roomConfigDialog) {
        // A dialog kept from earlier is refilled before it is shown, so it does not come up with
        // outdated values.
        m_roomConfigDialog->load();
        m_roomConfigDialog->show();
        m_roomConfigDialog->raise();
        return;
    }
    m_roomConfigDialog = new RoomConfigDialog(this);
}

void RoomWidget::applyRoomConfigPermissions()
{
    // Hidden, not deleted: the pointer stays valid and onRoomConfig can reuse the dialog.
    if (m_roomConfigDialog && !hasPermission(RoomPermission::RoomConfiguration))
        m_roomConfigDialog->hide();
}

void RoomWidget::reloadRoomConfigDialog()
{
    if (m_roomConfigDialog)
        m_roomConfigDialog->load();
}

// Returns true only when the options were passed on for sending. Unconnected, it leaves the stored
// options untouched.
bool RoomWidget::handRoomOptions(const QList<QPair<RoomPermission, bool>>& options)
{
    if (!roomConnected()) {
        VLOG << "Room options not sent: the room is not connected.  " << roomLogText();
        return false;
    }
    // All pairs are stored first and then go out together: three changed options cause one send,
    // which carries the room's whole option set, not just these three.
    for (const auto& option : options)
        setRoomOption(option.first, option.second);
    if (roomOptionCount() == 0)
        return false;
    updateRoomControlPermissions();
    return true;
}

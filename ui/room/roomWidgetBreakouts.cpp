// The room window's side of breakout rooms: the breakout panel of an ordinary room, and what the window
// does on the breakout list, the end of breakouts, messages to them and participant navigation.
#include "ui/room/roomWidget.h"

#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomWindowHost.h"

// Keeps the breakout panel in step with permissions, notices and the connection. The panel is
// created for an ordinary session and starts hidden; elsewhere the build leaves its pointers
// alone, so the other handlers test them before use. Permission and navigation changes move the
// pane's visibility together with the open flag and then have the left pane arranged again. Ends
// of breakouts update the session's lists first and then go to the host with this room's id, as
// messages do directly.
void RoomWidget::buildBreakoutPane()
{
    if (sessionKind() != SessionKindOrdinary)
        return;
    m_breakoutView = new BreakoutView(this, this);
    m_breakoutView->hide();
    m_breakoutPane = m_breakoutView;
    // Attaches the model before expandAll, which can only expand the rows of a model the tree
    // already has.
    onBreakoutNotice();
    m_breakoutView->tree()->expandAll();
    if (RoomPeopleWidget* pane = peoplePane())
        m_breakoutView->setRoom(pane->list());
}

void RoomWidget::onBreakoutNotice()
{
    VStandardItemModel* model = breakoutModel();
    // Setting a model resets a tree's expansion and selection, so the same model is not attached
    // twice.
    if (m_breakoutView && model && m_breakoutView->tree()->model() != model)
        m_breakoutView->tree()->setModel(model);
}

void RoomWidget::applyBreakoutPermissions()
{
    if (m_breakoutView)
        m_breakoutView->applyPermissions();
    // The pane is left alone only while it is flagged open and the user may see breakouts; if
    // either fails, it is hidden and the flag cleared.
    if (!m_breakoutPane || (breakoutViewOpen() && hasPermission(RoomPermission::SeeBreakouts)))
        return;
    // Read before hide(), so the left pane is cleaned only when the breakout pane was really taken
    // out of it.
    const bool shown = !m_breakoutPane->isHidden();
    m_breakoutPane->hide();
    setBreakoutViewOpen(false);
    if (shown)
        cleanLeftPane(true);
}

void RoomWidget::breakoutPaneOnLostConnection()
{
    // Only the pane is hidden here; the open flag keeps its value.
    if (m_breakoutPane)
        m_breakoutPane->hide();
    if (m_breakoutView)
        m_breakoutView->closeDialogs();
}

void RoomWidget::onBreakoutRoomListDone()
{
    if (!m_breakoutPane)
        return;
    if (m_breakoutView)
        m_breakoutView->tree()->expandAll();
    rebuildBreakoutMenu(breakoutRows());
    if (m_breakoutView)
        m_breakoutView->applyPermissions();
}

void RoomWidget::onBreakoutEnd(uint8_t kind, uint64_t breakoutId, uint64_t userId)
{
    // Kind 0 clears the members of the breakouts and kind 1 clears one breakout. Other kinds
    // concern one user: with userId 7 and local user 9 the lists are updated but the host hears
    // nothing.
    if (kind == 0) {
        clearBreakoutMembers();
    } else if (kind == 1) {
        clearBreakout(breakoutId);
    } else {
        onBreakoutClosed(breakoutId, userId);
        if (userId != localUserId())
            return;
    }
    if (host())
        host()->onBreakoutEnded(kind, roomId(), breakoutId, userId);
}

void RoomWidget::onBreakoutMessage(uint8_t kind, uint64_t breakoutId, uint64_t value, const QString& text)
{
    if (host())
        host()->showBreakoutMessage(kind, roomId(), breakoutId, value, text);
}

void RoomWidget::onBreakoutAllowNav(bool allow)
{
    setBreakoutNavAllowed(allow);
    if (!m_breakoutPane)
        return;
    if (m_breakoutView)
        m_breakoutView->setAllowNavChecked(allow);
    if (allow) {
        m_breakoutPane->show();
        setBreakoutViewOpen(true);
    } else {
        // A user who manages breakouts keeps the pane when navigation is withdrawn, and a hidden
        // pane needs no new layout.
        if (m_breakoutPane->isHidden() || hasPermission(RoomPermission::ManageBreakouts))
            return;
        m_breakoutPane->hide();
        setBreakoutViewOpen(false);
    }
    layoutLeftPane();
}

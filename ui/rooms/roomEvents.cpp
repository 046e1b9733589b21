// The rooms tab's way into the meeting events dialog: the pane's events button, opening the dialog for a
// room (and an event), and the manager's event lists reaching it.
#include "base/globals.h"
#include "store/permissionIds.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/rooms/meetingEventDlg.h"
#include "ui/rooms/roomTreeWidget.h"
#include "ui/rooms/roomsTabHost.h"

void RoomTreeWidget::onEventsButton()
{
    const uint64_t roomId = selectedRoomId();
    const RoomItem* room = roomId ? m_model.findRoomItem(roomId) : nullptr;
    if (!room) {
        new VDialog(nullptr, nullptr, gFullProductName, tr("Please select a room from the list above and try again."),
            this, true);
        return;
    }
    if (!room->hasPermission(RoomPermission::ScheduleEvents)) {
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("Sorry, you do not have permission to schedule events in that room"), this, true);
        return;
    }
    showEventsDialog(roomId);
}

void RoomTreeWidget::showEventsDialog(qulonglong roomId, qulonglong eventId)
{
    if (m_eventsDlg) {
        m_eventsDlg->close();
        // The close forgot it; a dialog that refused to close is let go all the same.
        onEventsDlgClosed();
    }
    const RoomItem* item = m_model.findRoomItem(roomId);
    const RoomRecord* record = m_model.findRoom(roomId);
    if (!item || !record)
        return;
    m_model.sendGetEventList(roomId);
    auto* dialog = new MeetingEventDlg(
        roomId, item->text(), record->m_capacity, &m_model, m_pane ? m_pane->paneWidget() : nullptr);
    connect(dialog, &MeetingEventDlg::eventsDlgClosed, this, &RoomTreeWidget::onEventsDlgClosed);
    connect(dialog, &QDialog::accepted, this, &RoomTreeWidget::onEventsDlgClosed);
    connect(dialog, &QDialog::rejected, this, &RoomTreeWidget::onEventsDlgClosed);
    keepEventsDialog(dialog, roomId);
    m_pendingEvent = eventId;
}

void RoomTreeWidget::onEventsReceived(uint64_t roomId)
{
    auto* dialog = qobject_cast<MeetingEventDlg*>(m_eventsDlg.data());
    if (!dialog || m_eventsDlgRoom != roomId)
        return;
    dialog->refreshEvents();
    if (m_pendingEvent != 0)
        dialog->selectEvent(m_pendingEvent);
    m_pendingEvent = 0;
}

void RoomTreeWidget::notifyEventsDialog(uint64_t roomId)
{
    if (auto* dialog = qobject_cast<MeetingEventDlg*>(m_eventsDlg.data()))
        if (m_eventsDlgRoom == roomId)
            dialog->onRoomUpdated();
}

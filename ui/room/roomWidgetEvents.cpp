// Scheduled events in the room window: the countdown, the extension prompt, the end and deletion
// notices, the event-over procedure; the ejection of the local user; and the one-time close preparation.
#include "base/globals.h"
#include "base/log.h"
#include "engine/vClientManager.h"
#include "engine/vEngine.h"
#include "protocol/roomRoles.h"
#include "store/userRecord.h"
#include "ui/content/centerStageToolBar.h"
#include "ui/content/tableWidget.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/audienceDetailDialog.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/sharing/mediaWidget.h"

#include <QLabel>
#include <QStandardItem>
#include <QTimer>

namespace {

// Follows an event through the window's life: a repeated step counts down to its start and then to
// its end, notices from the room set the time left, and endEvent clears up. The event's name
// doubles as the switch, since the countdown step does nothing while it is empty. At the end
// participants leave the room and everybody else stays with the event cleared. Ejection takes its
// own way out, and prepareClose releases recording, devices, dialogs, timers and video once.
constexpr uint8_t kEndEnded = 1;
constexpr uint8_t kEndNoExtension = 2;
constexpr uint8_t kEndExtended = 3;
constexpr uint8_t kEndRescheduled = 4;
constexpr uint8_t kEndExtendable = 5;

QString clockText(int seconds)
{
    // Minutes are not padded and do not roll over into hours, while seconds have two digits: 65
    // gives "1:05" and 3605 gives "60:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString RoomWidget::eventLogTail() const
{
    return QStringLiteral("Room(id=%1, name=%2").arg(roomId()).arg(roomName())
        + (engine() ? QStringLiteral(")  server=") + engine()->roomHost() : QStringLiteral(")"));
}

// ---- The countdown ----

void RoomWidget::startEventCountdown(
    uint64_t eventId, const QString& name, const QString& description, int secondsToStart)
{
    // Stores the values and shows nothing; the text appears with the next eventCountdownStep. The
    // time to the end is not set here but by onEventEnd.
    m_eventId = eventId;
    m_eventName = name;
    m_eventDescription = description;
    m_secondsToStart = secondsToStart;
}

void RoomWidget::eventCountdownStep()
{
    // An empty name means there is no event to show, which is the state endEvent leaves behind.
    if (m_eventName.isEmpty())
        return;
    const QString tail = m_eventDescription.isEmpty() ? QString() : QStringLiteral(" - ") + m_eventDescription;
    QString text;
    if (m_secondsToStart > 0) {
        // Each step takes one second off after showing it, so the steps have to come once a
        // second. At 65 the strip reads "Event starts in 1:05" and the next step shows 1:04.
        text = tr("Event starts in ") + clockText(m_secondsToStart) + tr(" ") + m_eventName + tail;
        --m_secondsToStart;
    } else {
        text = m_eventName + tail;
        if (m_secondsToEnd > 0) {
            // Tested for equality so that the warning comes on one step: 61 shows 1:01, the next
            // step finds 60 and warns, the one after finds 59. If a notice sets the time below 60
            // straight away, the warning is skipped.
            if (m_secondsToEnd == 60)
                openEventStatusDialog(tr("Event will end in 1 minute"), dialogParent(), false);
            text = tr("Event Ends in ") + clockText(m_secondsToEnd) + QStringLiteral(" ") + m_eventName + tail;
            --m_secondsToEnd;
        }
    }
    m_statusCompanionLabel->setText(text);
    m_statusCompanionLabel->show();
    updateStatusStrip();
}

void RoomWidget::openEventStatusDialog(const QString& text, QWidget* parent, bool closesWindow)
{
    // One status dialog at a time. The old one is closed before the new pointer is stored, because
    // its closing can run onEventStatusClosed, which clears that pointer.
    if (m_eventStatusDialog)
        m_eventStatusDialog->close();
    auto* dialog = new VDialog(nullptr, nullptr, gFullProductName, text, parent);
    m_eventStatusDialog = dialog;
    if (closesWindow)
        connect(dialog, &VDialog::vdlgClosed, this, [this] { close(); });
    else
        connect(dialog, &VDialog::vdlgClosed, this, &RoomWidget::onEventStatusClosed);
}

void RoomWidget::onEventStatusClosed()
{
    m_eventStatusDialog = nullptr;
}

void RoomWidget::onEditEvent()
{
    onEvents();
}

// ---- End and deletion notices ----

void RoomWidget::onEventEnd(uint64_t room, uint64_t event, uint8_t type, uint32_t seconds)
{
    // Logged ahead of the checks below, so notices that are then ignored leave a trace too.
    VLOG << QStringLiteral("onEventEnd: endtype [%1], seconds till end [%2]").arg(type).arg(seconds)
            + QStringLiteral("  Event(id=%1, name=%2)  ").arg(event).arg(m_eventName) + eventLogTail();
    // Only this room's notices, and only for its event when it has one.
    if (room != roomId())
        return;
    if (m_sessionEventId != 0 && m_sessionEventId != event)
        return;
    // Capped before the conversion to int: 4294967295 becomes 2147483647, where a plain cast would
    // give a negative time and look like an event already over.
    m_secondsToEnd = int(qMin<uint32_t>(seconds, uint32_t(INT32_MAX)));
    const QString eventText = QStringLiteral("(id=%1, name=%2").arg(event).arg(m_eventName);
    switch (type) {
    case kEndEnded:
        VLOG << QStringLiteral("Event") + eventText + QStringLiteral(") has ended.   ") + eventLogTail();
        // A refusal holds for one event; it is forgotten here so that a later event can be offered
        // for extension again.
        m_extendDeclined = false;
        m_eventId = 0;
        endEvent(event);
        break;
    case kEndNoExtension:
        VLOG << QStringLiteral("Event") + eventText + QStringLiteral(") is about to end and no extension is allowed.  ")
                + eventLogTail();
        m_extendDeclined = false;
        // With time left, the new value just feeds the countdown. The countdown does not end the
        // event when it reaches zero, so a notice has to do it.
        if (m_secondsToEnd <= 0)
            endEvent(event);
        break;
    case kEndExtended:
        VLOG << QStringLiteral("The event") + eventText + QStringLiteral(") has been extended.  ") + eventLogTail();
        // The question is settled, whoever answered it, so a prompt still open here goes away.
        if (m_extendPrompt)
            m_extendPrompt->deleteLater();
        m_extendPrompt = nullptr;
        new VDialog(nullptr, nullptr, gFullProductName, tr("The event has been extended."), dialogParent());
        break;
    case kEndRescheduled:
        VLOG << QStringLiteral("The event") + eventText + QStringLiteral(") has been rescheduled.  ") + eventLogTail();
        m_extendDeclined = false;
        new VDialog(nullptr, nullptr, gFullProductName, tr("The event has been rescheduled."));
        // For this session a rescheduled event counts as over and takes the same path as an ended
        // one.
        endEvent(event);
        break;
    case kEndExtendable:
        if (isParticipant())
            break;
        VLOG << QStringLiteral("The event") + eventText + QStringLiteral(") is about to end, but can be extended.  ")
                + eventLogTail();
        // The room may repeat this notice. After a "No" the user is not asked again until a notice
        // that resets the refusal.
        if (m_extendDeclined)
            break;
        // Stored even when a prompt is already open, so its answer applies to the event named
        // last.
        m_extendEventId = event;
        // An open prompt is reused instead of being stacked. Its slots are given by name, so
        // renaming either method needs these strings changed too; the compiler does not check
        // them.
        if (!m_extendPrompt)
            m_extendPrompt = new VYesNoDialog(this, gFullProductName,
                tr("This event is about to end.  Do you want to extend it for another 15 minutes?"),
                SLOT(onExtendEventYes()), SLOT(onExtendEventNo()), this);
        break;
    default:
        break;
    }
}

void RoomWidget::onExtendEventYes()
{
    // endEvent zeroes this id, so an answer that arrives after the event is over is dropped.
    if (m_extendEventId == 0)
        return;
    // The role is checked again, as the user may have become a participant while the prompt was
    // open.
    if (isParticipant()) {
        m_extendPrompt = nullptr;
        new VDialog(
            nullptr, nullptr, gFullProductName, tr("Sorry, you do not have permission to do this right now."), this);
        return;
    }
    VLOG << QStringLiteral("User(id=%1, name=%2) asked to extend the event(id=%3, name=%4).  ")
                .arg(ownUserId())
                .arg(userName())
                .arg(m_extendEventId)
                .arg(m_eventName)
            + eventLogTail();
    // Just asks the room. The time left changes when a notice comes back through onEventEnd.
    sendExtendEvent(m_extendEventId);
    m_extendPrompt = nullptr;
}

void RoomWidget::onExtendEventNo()
{
    VLOG << QStringLiteral("User(id=%1, name=%2) declined to extend the event(id=%3, name=%4).  ")
                .arg(ownUserId())
                .arg(userName())
                .arg(m_extendEventId)
                .arg(m_eventName)
            + eventLogTail();
    m_extendPrompt = nullptr;
    m_extendDeclined = true;
}

void RoomWidget::onEventDeleted(uint64_t room, uint64_t event)
{
    if (room != roomId())
        return;
    if (m_sessionEventId != 0 && m_sessionEventId != event)
        return;
    VLOG << QStringLiteral("Event(id=%1, name=%2) deleted. Exit ").arg(event).arg(m_eventName) + eventLogTail();
    // A deleted event ends the same way as one that ran out, for participants and others alike.
    endEvent(event);
}

// ---- The event is over ----

void RoomWidget::endEvent(uint64_t event)
{
    // Cleared first, so that the next countdown step stops at once, whichever way the method goes
    // on from here.
    m_eventName.clear();
    m_eventDescription.clear();
    m_secondsToStart = 0;
    m_secondsToEnd = 0;
    m_extendEventId = 0;
    setEventInfoValue(0);
    if (m_extendPrompt)
        m_extendPrompt->deleteLater();
    m_extendPrompt = nullptr;
    // A session without an event id of its own treats the given event as its own, matching the
    // filters in the notices.
    const bool ownEvent = m_sessionEventId == 0 || m_sessionEventId == event;
    // A participant leaves the room.
    if (isParticipant() && ownEvent) {
        VLOG << QStringLiteral("Event(id%1, name=) Over. Exit ").arg(event) + eventLogTail();
        m_exitReason = kExitReasonEventOver;
        if (host())
            host()->closeBreakoutRooms(this);
        // Sent before closeAtOnce, which is told to stop the engine after the exit; the other
        // order would leave no engine to carry the message.
        sendRoomExit(kExitReasonEventOver);
        closeAtOnce(EngineStop::AfterExit);
        // Given no parent because this window is closing. Dismissing the dialog then closes the
        // window.
        openEventStatusDialog(tr("Event has ended"), nullptr, true);
        return;
    }
    // Everybody else stays, with the event cleared.
    setEventMode(false);
    m_statusCompanionLabel->clear();
    m_statusCompanionLabel->hide();
    updateStatusStrip();
    if (UserRecord* own = findUser(ownUserId())) {
        // The temporary role is given back just by users who were not promoted and who entered
        // without a role of their own.
        if (own->m_meetingRole != MeetingRolePromoted && own->m_entryRole == 0)
            sendRemoveTempMeetingRole();
    }
    if (ownEvent)
        openEventStatusDialog(tr("Event has ended"), nullptr, false);
    if (!displayName().isEmpty()) {
        setRoomTitle(displayName(), gFullProductName);
    } else if (RoomItem* item = managerModel() ? managerModel()->findRoomItem(roomId()) : nullptr) {
        // The display name was empty, so the name is taken from the manager's row first and
        // displayName() is read again for the title.
        setRoomName(item->text());
        setRoomTitle(displayName(), gFullProductName);
    }
    showEventColumns(false);
}

void RoomWidget::showEventColumns(bool shown)
{
    if (RoomPeopleWidget* pane = peoplePane()) {
        pane->list()->setRoleColumnShown(shown);
        pane->list()->resizeColumns();
    }
    if (m_audienceDetail)
        m_audienceDetail->setEventColumnVisible(shown);
}

// ---- Ejection ----

void RoomWidget::onEject(uint64_t user, uint64_t byUser)
{
    // Recorded for each ejection, including those of other members; the rest of the method is for
    // the local user.
    m_lastEjectedUser = user;
    if (user != ownUserId())
        return;
    VLOG << QStringLiteral("You were ejected from the room(id=%1, name=%2) by another user(id=%3)")
                .arg(roomId())
                .arg(roomName())
                .arg(byUser)
            + (engine() ? QStringLiteral("  server=") + engine()->roomHost() : QStringLiteral(")"));
    if (m_settingsRequested && host())
        host()->closeSettings();
    if (m_roomMessageEditor)
        m_roomMessageEditor->close();
    // The name is copied before the room is closed. Afterwards byRow is just tested for null and
    // no longer followed, so it does not matter whether the row still exists.
    QStandardItem* byRow = findUserItem(byUser);
    const QString byName = byRow ? itemText(byRow) : QString();
    m_exitReason = kExitReasonEjected;
    // The engine is stopped at once and no exit is sent, unlike in endEvent, since the ejection
    // came from the room itself.
    closeAtOnce(EngineStop::Now);
    const bool privateCall = sessionKind() == SessionKindPrivateCall;
    QString text;
    if (byRow)
        text = privateCall ? tr("You've been removed from the room by %1").arg(byName)
                           : tr("You've been removed from room %1 by %2").arg(displayName(), byName);
    else
        text = privateCall ? tr("You've been removed from the room by another user")
                           : tr("You've been removed from room %1 by another user").arg(displayName());
    auto* dialog = new VDialog(nullptr, nullptr, gFullProductName, text, nullptr, false, false, false,
        host() ? host()->signOutSource() : nullptr);
    m_ejectDialog = dialog;
    // The room's final closing waits until the user has dismissed the message.
    connect(dialog, &VDialog::vdlgClosed, this, &RoomWidget::closeRoom);
    if (sessionKind() == SessionKindOrdinary && host())
        host()->closeBreakoutRooms(this);
}

// ---- Close preparation ----

void RoomWidget::prepareClose()
{
    // Later calls return here, so the steps below run once even if closing is requested along
    // several paths.
    if (m_closePrepared)
        return;
    m_closePrepared = true;
    ++m_prepareCloseRuns;
    // The recording is closed first, before the microphone, speaker and video are switched off.
    recording().closeRecordingForWindowClose();
    setMicOn(false);
    setSpeakerOn(false);
    if (videoOneState() != 0)
        videoOneButtonOff();
    if (videoTwoState() != 0)
        videoTwoButtonOff();
    // toggleShare works both ways, so it is called just when a share session is open; otherwise
    // closing the window could start one.
    if (sharing().isShareSessionOpen()) {
        VLOG << QStringLiteral("..... room(id=%1, name=%2) being closed ..... ").arg(roomId()).arg(roomName())
                + (engine() ? QStringLiteral(" server=") + engine()->roomHost() : QString());
        toggleShare();
    }
    if (m_videoMessageDialog)
        m_videoMessageDialog->close();
    closeOpenDialogs();
    if (CenterStageToolBar* bar = m_roomStage->stageToolBar())
        bar->closeColorDialog();
    if (TableWidget* table = m_roomStage->tableWidget())
        table->closeEditors();
    if (m_roomMessageEditor)
        m_roomMessageEditor->close();
    // The list holds the addresses of the members, so each pointer is set to null after its timer
    // is deleted and later code sees that it is gone. A null entry is skipped.
    for (QTimer** timer : { &m_pressTimer, &m_micHelpTimer, &m_themeHelpTimer, &m_applauseTimer }) {
        if (*timer) {
            (*timer)->stop();
            delete *timer;
            *timer = nullptr;
        }
    }
    // The engine hands no more pictures to players that are gone from the list.
    dropAllVideoTiles();
    // Takes the first object again and again until the list is empty, so no index goes stale as
    // the list shrinks. It relies on removeMediaObject taking the object out of the list;
    // otherwise the loop would not end.
    while (!mediaObjects().isEmpty())
        removeMediaObject(mediaObjects().at(0));
}

// The main window's room navigation: building room windows, finding them, opening a room on a click,
// the manager's entry answers and refusals, lost room links, breakout moves and notices, and the room
// windows' kMsgDestroyRoomWindow. GUI thread only.
#include "app/palvek.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vthreadMsg.h"
#include "protocol/roomRoles.h"
#include "ui/chat/speechThread.h"
#include "ui/foundation/sounds.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomWidget.h"
#include "ui/rooms/roomTreeWidget.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QTimer>

namespace {

// One clock for the whole process, counting seconds. Null means the system time, so passing null
// to setSecondsClockForTest restores it.
int64_t (*g_secondsClock)() = nullptr;

int64_t nowSeconds()
{
    return g_secondsClock ? g_secondsClock() : QDateTime::currentSecsSinceEpoch();
}

// Gives null for a link that is no RoomWidget as well as for a null link. That is why the loops
// over roomWindowAt test each result before using it.
RoomWidget* asRoomWindow(ManagerRoomLink* link)
{
    return dynamic_cast<RoomWidget*>(link);
}

// A failed request with these codes closes the room windows still waiting for their link.
bool closesWaitingRooms(uint16_t code)
{
    switch (code) {
    case 2:
    case 21:
    case 22:
    case 28:
    case 44:
    case 56:
    case 202:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- Building and finding ----

void Palvek::setSecondsClockForTest(int64_t (*clock)())
{
    g_secondsClock = clock;
}

RoomWidget* Palvek::buildRoomWindow(int sessionKind, int windowNumber)
{
    return new RoomWidget(sessionKind, this, this, userId(), userName(), windowNumber, -1);
}

// The number goes into the window's entry info, where findRoomWindowByNumber looks for it when the
// manager answers with a windowId. The window is not in the session's list yet; openRoomWindow
// passes it to addRoom.
RoomWidget* Palvek::createRoomWidget(int sessionKind)
{
    const int number = m_windowCounter++;
    RoomWidget* room = buildRoomWindow(sessionKind, number);
    RoomEntryInfo entry = room->roomEntryInfo();
    entry.windowId = number;
    room->setRoomEntryInfo(entry);
    connect(room, &RoomWidget::mgrMsg, this, &Palvek::forwardToMgtSvr);
    connect(room, &RoomWidget::settings, this, &Palvek::onSettings);
    // Called for its side effect: it creates the state entry, so that findRoomState, which adds
    // nothing, finds one for this window.
    roomState(room);
    // A QPointer turns null when its window is deleted; such leftovers are swept out here so that
    // the list does not grow with each room opened.
    m_roomWindows.removeAll(QPointer<RoomWidget>());
    m_roomWindows.append(room);
    return room;
}

// Counts the session's list, not m_roomWindows. The two can differ, since a window whose close has
// begun leaves the session's list while its object still exists.
int Palvek::roomWindowCount() const
{
    return numVClientRooms();
}

RoomWidget* Palvek::roomWindowAt(int index) const
{
    return asRoomWindow(vClientRoomAt(index));
}

// Returns the first window with this id, even one already marked as closed. onGoToRoom therefore
// runs its own loop, which checks the live flag.
RoomWidget* Palvek::findRoomWindow(uint64_t roomId) const
{
    for (int i = 0; i < roomWindowCount(); ++i) {
        RoomWidget* room = roomWindowAt(i);
        if (room && room->roomId() == roomId)
            return room;
    }
    return nullptr;
}

// The first window that fits by number or by key wins, so one matched by key can come before
// another matched by number. An empty key turns the key test off; otherwise all windows without a
// key would match it.
RoomWidget* Palvek::findRoomWindowByNumber(int windowNumber, const QString& key) const
{
    for (int i = 0; i < roomWindowCount(); ++i) {
        RoomWidget* room = roomWindowAt(i);
        if (!room)
            continue;
        if (roomWindowNumber(room) == windowNumber || (!key.isEmpty() && room->roomEntryInfo().key == key))
            return room;
    }
    return nullptr;
}

// Inserts a default state for an unknown window. Code that only wants to look should use
// findRoomState. The reference should not be held across changes to m_roomStates, such as closing
// a window or opening another.
Palvek::RoomWindowState& Palvek::roomState(RoomWidget* room)
{
    return m_roomStates[room];
}

const Palvek::RoomWindowState* Palvek::findRoomState(const RoomWidget* room) const
{
    auto it = m_roomStates.constFind(room);
    return it == m_roomStates.constEnd() ? nullptr : &it.value();
}

int Palvek::roomWindowNumber(const RoomWidget* room) const
{
    return room->roomEntryInfo().windowId;
}

int Palvek::roomEntryKind(const RoomWidget* room) const
{
    return room->roomEntryInfo().kind;
}

// The entry info is read, changed and written back whole, so that fields not named here, such as
// the window number, survive.
void Palvek::setRoomEntry(RoomWidget* room, int kind, uint64_t invitingUser)
{
    RoomEntryInfo entry = room->roomEntryInfo();
    entry.kind = kind;
    entry.userId = invitingUser;
    room->setRoomEntryInfo(entry);
}

// Leaves the window hidden and the entry unrequested. The callers set the rest of the entry info,
// show the window and then ask for entry or pass on the manager's answer.
RoomWidget* Palvek::openRoomWindow(int sessionKind, uint64_t roomId, const QString& name)
{
    RoomWidget* room = createRoomWidget(sessionKind);
    room->setRoomId(roomId);
    RoomEntryInfo entry = room->roomEntryInfo();
    entry.roomId = roomId;
    room->setRoomEntryInfo(entry);
    room->setRoomName(name);
    addRoom(room);
    return room;
}

void Palvek::scheduleRefreshOrRaise(RoomWidget* room)
{
    if (room->isMinimized()) {
        // The window may be deleted before the timer fires, so the lambda holds a QPointer and
        // checks it. A minimized window is only refreshed and stays minimized.
        QPointer<RoomWidget> guarded(room);
        QTimer::singleShot(kRaiseDelayMs, this, [guarded] {
            if (guarded)
                guarded->refreshLayout();
        });
    } else {
        raiseWindow(room);
    }
}

// ---- Entering ----

void Palvek::goToRoom(RoomWidget* room)
{
    // Brings the entry info up to date from the window and its state, then passes the window to
    // hadValidRoomEntry. A connected window is left alone, so callers may call this for rooms that
    // are already in use.
    VLOG << QStringLiteral("Go to Room(id=%1, name=%2).").arg(room->roomId()).arg(room->roomName());
    if (room->isConnected())
        return;
    const RoomWindowState& state = roomState(room);
    RoomEntryInfo entry = room->roomEntryInfo();
    entry.roomId = room->roomId();
    // For a breakout the main room id comes from the state, so that id must be set before this
    // call, as onBreakoutSend does.
    if (entry.kind == kRoomEntryBreakout)
        entry.sourceRoomId = state.mainRoomId;
    entry.pulledInText = state.token;
    // Tells a return to a room once entered, say after a lost link, from a first entry.
    entry.reenter = room->isEntered();
    room->setRoomEntryInfo(entry);
    hadValidRoomEntry(room);
}

void Palvek::onGoToRoom(quint64 roomId)
{
    // A closed window may wait in the list for its destruction: a live one of the room is the one to show.
    QList<RoomWidget*> closed;
    for (int i = 0; i < roomWindowCount(); ++i) {
        RoomWidget* open = roomWindowAt(i);
        if (!open || open->roomId() != roomId)
            continue;
        if (roomState(open).live) {
            scheduleRefreshOrRaise(open);
            goToRoom(open);
            return;
        }
        // Collected first and closed after the loop, because closing can change the list that the
        // index runs over.
        closed.append(open);
    }
    for (RoomWidget* open : closed)
        closeRoomWindow(open);
    // A room missing from the tree opens no window, though its closed leftovers have been dealt
    // with by then.
    RoomItem* item = findRoomItem(roomId);
    if (!item)
        return;
    RoomWidget* room = openRoomWindow(SessionKindOrdinary, item->roomId(), item->text());
    setRoomEntry(room, 3, 0);
    room->setRoomTitle(item->text(), gFullProductName);
    if (m_startMinimized)
        room->showMinimized();
    else
        room->show();
    room->closeHostedVideo();
    goToRoom(room);
}

void Palvek::onEnterRoomResponse(const RoomAdmission& a)
{
    if (VDialog* error = enterRoomErrorDialog())
        error->close();
    // An admission ends the wait begun in onEnterRoomRequestFailed; the next failure starts a new
    // one.
    m_entryServiceWaitStart = 0;

    // Example: window 5 asked for the room and window 2 already shows it. If 2 is connected, 5 is
    // dropped and 2 raised; if not, 2 is dropped and 5 is admitted. When only one search finds a
    // window, that one is used.
    RoomWidget* byNumber = findRoomWindowByNumber(a.windowId, a.enteredKey);
    RoomWidget* byRoom = findRoomWindow(a.roomId);
    RoomWidget* room = byNumber ? byNumber : byRoom;
    if (byNumber && byRoom && byNumber != byRoom) {
        // Two windows for one room: the connected one stays, the other goes before anything reaches it.
        if (byRoom->isConnected()) {
            dropRoomWindow(byNumber);
            raiseWindow(byRoom);
            return;
        }
        dropRoomWindow(byRoom);
        room = byNumber;
    }

    // Both paths below admit through this lambda, so the session guid is set before the room
    // information in either case. The permissions pointer leads into the data of a, which lives as
    // long as this call.
    const auto admit = [&](RoomWidget* target) {
        target->setSessionGuid(sessionGuid());
        target->onEnterRoomInfo(a.roomId, a.secondId, a.roomKey, a.session, a.roomName, ownPictureStamp(), a.role,
            uint8_t(a.permissions.size()), reinterpret_cast<const uint8_t*>(a.permissions.constData()), a.options,
            a.proxies, a.strategy, a.probeDelay, a.requestTimeMs);
    };
    if (!room) {
        // An entry by key may come without a window, as reenterRoomsAfterLogon sends it with
        // window id -1; the window is then built here. An answer without key or window has nothing
        // to belong to and is dropped.
        if (a.enteredKey.isEmpty()) {
            VLOG << "room should have been created before you asked to enter it.";
            return;
        }
        room = openRoomWindow(SessionKindOrdinary, a.roomId, a.roomName);
        room->setSessionGuid(sessionGuid());
        RoomEntryInfo entry = room->roomEntryInfo();
        // Kept in the entry info so that a later answer with this key finds the window, and
        // reenterRoomsAfterLogon sees that the key already has its room.
        entry.key = a.enteredKey;
        room->setRoomEntryInfo(entry);
        roomState(room).keptValue = a.keptValue;
        room->loadToolbarConfig(a.toolbarConfig, room->meetingRole());
        setRoomEntry(room, kRoomEntryByKey, 0);
        applyRoomName(room, a.roomName);
        raiseWindow(room);
        room->closeHostedVideo();
        admit(room);
        return;
    }

    admit(room);
    applyRoomName(room, a.roomName);
    roomState(room).keptValue = a.keptValue;
    room->loadToolbarConfig(a.toolbarConfig, room->meetingRole());

    const RoomWindowState& state = roomState(room);
    // A breakout that is reconnecting needs its main room to make the request. If the main room's
    // window has gone, the breakout is closed as well.
    if (room->sessionKind() == SessionKindBreakout && state.breakoutReconnect && state.mainRoomId) {
        RoomWidget* mainRoom = findRoomWindow(state.mainRoomId);
        if (!mainRoom) {
            closeRoomWindow(room);
            return;
        }
        mainRoom->requestBreakoutReconnect(room->roomId());
    }
    // Qt counts a minimized window as visible, hence both tests: a window the user has minimized
    // stays down, a hidden one is shown.
    if (!(room->isVisible() && room->isMinimized()))
        raiseWindow(room);
}

// The tree's text wins over the name in the answer, and that over the name the window has. With
// "A" in the answer and "B" in the tree, the window shows "B". A private call keeps its own title.
void Palvek::applyRoomName(RoomWidget* room, const QString& name)
{
    if (room->sessionKind() == SessionKindPrivateCall)
        return;
    QString shown = name.isEmpty() ? room->roomName() : name;
    if (RoomItem* item = findRoomItem(room->roomId()))
        shown = item->text();
    room->setRoomName(shown);
    room->setRoomTitle(shown, gFullProductName);
}

void Palvek::onEnterRoomRefused(
    int32_t windowId, uint16_t code, int reason, const QString& text, const QString& detail, bool lost)
{
    VLOG << QStringLiteral("%1 %2").arg(text, detail);
    // In a key log-in whose first room is connected, a refusal of another entry passes unseen and
    // no window is closed.
    if (m_keyLogon && roomWindowCount() > 0 && roomWindowAt(0) && roomWindowAt(0)->isConnected())
        return;
    if (RoomWidget* room = findRoomWindowByNumber(windowId, QString())) {
        // Only a room once entered has a connection to get back; a window that never got in goes.
        if (lost && room->isEntered())
            room->onLostRoomConnection();
        else
            closeRoomWindow(room);
    }
    // From a count of 3 on no new message is opened. endRoomlessKeyLogIn then gets whatever dialog
    // is still there, or null, and with null it exits at once.
    if (m_failureCount <= 2)
        QClientManager::showEnterRoomError(text, QString());
    endRoomlessKeyLogIn(enterRoomErrorDialog());
}

void Palvek::onRequestFailed(uint16_t command, uint16_t code, const QString& text, const QString& link)
{
    // The base class goes first, so that its dialog can be handed to endRoomlessKeyLogIn below and
    // the exit waits until the user has closed it.
    QClientManager::onRequestFailed(command, code, text, link);
    if (isSilentFailure(command))
        return;
    // A room that could not be entered: the windows still waiting for their link go without questions.
    if (closesWaitingRooms(code))
        closeUnconnectedRoomWindows();
    if (isRoomEntryCommand(command))
        endRoomlessKeyLogIn(requestFailedDialog());
}

void Palvek::endRoomlessKeyLogIn(VDialog* message)
{
    // A key log-in lives for its room: with none open once an entry failed, the program ends as it does
    // when its last room window closes, after the user has read why.
    if (!m_keyLogon || roomWindowCount() > 0)
        return;
    VLOG << "key log-in without a room: exit";
    // Queued, so that the exit runs after the dialog has finished its own closing. Unique, so that
    // two failures sharing one dialog do not connect trayExit twice.
    if (message)
        connect(message, &VDialog::vdlgClosed, this, &Palvek::trayExit,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    else
        trayExit();
}

void Palvek::onLostManager()
{
    QClientManager::onLostManager();
    // Signed on with a key and no room window yet: the hidden window has nothing else to tell it with.
    if (!m_keyLogon || !m_loggedOn || roomWindowCount() > 0 || m_lostConnectionDialog)
        return;
    m_lostConnectionDialog = showNotice(tr("Lost server connection"), nullptr, true, QString(), messageParent());
    // This slot runs directly when the dialog closes, while the queued lambda below follows later
    // from the event loop. The lambda checks the conditions again, so a room opened in between
    // keeps the program running.
    connect(m_lostConnectionDialog, &VDialog::vdlgClosed, this, &Palvek::onLostServerConnectionDlgClosed);
    // The link comes back by itself meanwhile; a room window opened by then stays.
    connect(
        m_lostConnectionDialog, &VDialog::vdlgClosed, this, [this] { endRoomlessKeyLogIn(nullptr); },
        Qt::QueuedConnection);
}

// The first failure only starts the wait. A failure exactly kEntryServiceWaitSeconds later is
// still silent; one second more and the message appears. The start time is not reset by showing
// it, so later failures show it too until onEnterRoomResponse sets it back to 0.
void Palvek::onEnterRoomRequestFailed(int, const QString& text, const QString& link)
{
    const int64_t now = nowSeconds();
    if (m_entryServiceWaitStart == 0) {
        m_entryServiceWaitStart = now;
        VLOG << "Room entry service initializing timer started";
        return;
    }
    const int64_t waited = now - m_entryServiceWaitStart;
    if (waited <= kEntryServiceWaitSeconds)
        return;
    VLOG << "Room entry service still initializing after " << waited << " seconds";
    QClientManager::showEnterRoomError(text, link);
}

void Palvek::reportLostRoomConnection(RoomWidget* room)
{
    // The old pending entry goes before a new one is asked for. Without a manager link nothing is
    // asked here; reenterRoomsAfterLogon does it for entered rooms after the next log-on.
    removePendingRoomEntry(room->roomId());
    // The window asks for its entry again only for a room it had entered and whose link is down.
    if (isConnectedToMgr())
        room->onGoToRoom();
}

void Palvek::showEnterRoomError(QClientRoom* room, const QString& text, const QString& link)
{
    QClientManager::showEnterRoomError(text, link, dynamic_cast<RoomWidget*>(room));
}

// ---- Closing ----

void Palvek::closeRoomWindow(RoomWidget* room)
{
    RoomWindowState& state = roomState(room);
    state.askOnClose = false;
    state.live = false;
    // Without its questions: the window's close asks nothing while the main window is quitting.
    const bool wasQuiet = m_closingRoomsQuietly;
    m_closingRoomsQuietly = true;
    room->close();
    m_closingRoomsQuietly = wasQuiet;
}

void Palvek::onPictureChanged(uint64_t userId, const QByteArray& jpg)
{
    QClientManager::onPictureChanged(userId, jpg);
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i))
            room->onUserPicture(userId, jpg);
}

// Removes a window without closing it, so the steps tied to a close are not asked for. The object
// lives until the event loop deletes it, which lets calls already running on it return.
void Palvek::dropRoomWindow(RoomWidget* room)
{
    m_roomStates.remove(room);
    stopTelvarAudio(room);
    room->deleteLater();
}

void Palvek::closeAllRoomWindows()
{
    // The windows are gathered before the first is closed, since closing may shorten the session's
    // list and an index running over it would skip some.
    QList<RoomWidget*> rooms;
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i))
            rooms.append(room);
    for (RoomWidget* room : rooms)
        closeRoomWindow(room);
}

// The test is the link, not whether the room was entered: a room once entered whose link is down
// closes too.
void Palvek::closeUnconnectedRoomWindows()
{
    QList<RoomWidget*> rooms;
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i); room && !room->isConnected())
            rooms.append(room);
    for (RoomWidget* room : rooms)
        closeRoomWindow(room);
}

void Palvek::closeRoomWindowOfNumber(int windowNumber)
{
    if (RoomWidget* room = findRoomWindowByNumber(windowNumber, QString()))
        closeRoomWindow(room);
}

// Deletes at once instead of through deleteLater, so no window outlives this one. It works from
// the end of the session's list, then takes the windows that only m_roomWindows still knows.
void Palvek::deleteAllRoomWindows()
{
    while (roomWindowCount() > 0) {
        RoomWidget* room = roomWindowAt(roomWindowCount() - 1);
        if (!room) {
            stopTelvarAudio(vClientRoomAt(roomWindowCount() - 1));
            continue;
        }
        m_roomStates.remove(room);
        stopTelvarAudio(room);
        room->endMeeting();
        room->shutdownEngine();
        delete room;
    }
    // A window whose close has begun has already left the session's list, but its close passes still call
    // this window and its session: it goes with them, not after them.
    const QList<QPointer<RoomWidget>> rest = m_roomWindows;
    // Copied and cleared first, so that a delete which reaches back here does not change the list
    // being walked. The copied pointers turn null if one delete takes another window along.
    m_roomWindows.clear();
    for (const QPointer<RoomWidget>& room : rest) {
        if (!room)
            continue;
        m_roomStates.remove(room.data());
        room->shutdownEngine();
        delete room.data();
    }
    m_roomStates.clear();
}

// Tells the main room that one of its breakouts has closed. Other kinds of room have nobody to
// tell.
void Palvek::onRoomWindowClosed(RoomWidget* room)
{
    if (room->sessionKind() != SessionKindBreakout)
        return;
    RoomWindowState& state = roomState(room);
    if (RoomWidget* mainRoom = findRoomWindow(state.mainRoomId))
        mainRoom->sendBreakoutClosed(room->roomId());
    // With the id cleared, a second call for the same window does not report the breakout to its
    // main room again.
    state.mainRoomId = 0;
}

void Palvek::onThreadMsg(VThreadMsg* msg)
{
    switch (msg->code()) {
    // The posted pointer is only compared, not followed, until it matches a window that is still
    // alive. Each window is cast to QClientRoom first, because with several base classes the same
    // object can have different addresses.
    case kMsgRoomWindowDestroyed: {
        // Only a window of this main window that still exists: one deleted meanwhile is not touched.
        auto* posted = static_cast<QClientRoom*>(msg->object());
        RoomWidget* room = nullptr;
        for (const QPointer<RoomWidget>& open : m_roomWindows)
            if (open && static_cast<QClientRoom*>(open.data()) == posted)
                room = open.data();
        if (!room)
            return;
        m_roomStates.remove(room);
        stopTelvarAudio(room);
        room->deleteLater();
        // A key log-in lives for its room, so the program ends with the last window. failKey and
        // stopConnecting clear m_keyLogon when their message must stay on screen instead.
        if (m_keyLogon && roomWindowCount() == 0) {
            VLOG << "close app when room exits. Vessra or Event Key";
            exitApp();
        }
        return;
    }
    case SpeechThread::kMsgSucceeded:
        onTranslationReply(static_cast<SpeechRequest*>(msg->object()));
        return;
    case SpeechThread::kMsgFailed:
        onTranslationFailed(static_cast<SpeechRequest*>(msg->object()));
        return;
    case SpeechThread::kMsgConnected:
        return;
    default:
        QClientManager::onThreadMsg(msg);
    }
}

// ---- Windows and names ----

void Palvek::raiseWindow(QWidget* widget)
{
    if (!widget)
        return;
    widget->show();
    widget->raise();
    widget->activateWindow();
}

// The player is built at the first alert and reused. The sound's path starts from the program's
// folder, so it does not depend on the working directory.
void Palvek::playAlert()
{
    if (!m_alertSound)
        m_alertSound = std::make_shared<SoundPlayer>(
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/ostrelpalvek/Resources/mychat.wav"));
    m_alertSound->play();
}

// ---- Breakout rooms ----

void Palvek::onBreakoutSend(
    uint64_t initiatingUserId, uint64_t sourceRoomId, uint64_t targetRoomId, const QString& name, uint8_t role)
{
    VLOG << "onBreakoutSend - \n\t\tinitiatingUserId " << initiatingUserId << " \n\tsourceRoomId " << sourceRoomId
         << " , \n\ttargetRoomId " << targetRoomId << ", \n\ttargetRoomName " << name;
    RoomWidget* source = findRoomWindow(sourceRoomId);
    // When the target room is already open, its window is marked as a breakout entry and brought
    // forward; no second window is made and no entry requested.
    if (RoomWidget* open = findRoomWindow(targetRoomId)) {
        setRoomEntry(open, kRoomEntryBreakout, initiatingUserId);
        if (source)
            roomState(open).eventValue = roomState(source).eventValue;
        if (!open->isActiveWindow())
            raiseWindow(open);
        VLOG << "already in this room";
        return;
    }
    // Copied as a value before openRoomWindow adds a state for the new window, so no reference
    // into m_roomStates is held across that insertion.
    const uint16_t eventValue = source ? roomState(source).eventValue : 0;
    RoomWidget* room = openRoomWindow(SessionKindBreakout, targetRoomId, name);
    RoomWindowState& state = roomState(room);
    // Links the breakout to its main room. countBreakoutRooms, closeBreakoutRooms and
    // onBreakoutEnded find it by this id, and goToRoom below reads it.
    state.mainRoomId = sourceRoomId;
    state.eventValue = eventValue;
    setRoomEntry(room, kRoomEntryBreakout, initiatingUserId);
    RoomEntryInfo entry = room->roomEntryInfo();
    entry.role = role;
    entry.sourceRoomId = sourceRoomId;
    room->setRoomEntryInfo(entry);
    state.userList.append(userId());
    room->closeHostedVideo();
    room->setRoomName(name);
    room->showNormal();
    goToRoom(room);
}

// Kind 0 ends all breakouts of the main room; any other kind ends the one room named, and 2 and 3
// only change the wording. The message needs both a closed breakout and an open main room: kind 2
// for a breakout not open here shows nothing.
void Palvek::onBreakoutEnded(uint8_t kind, uint64_t mainRoomId, uint64_t breakoutRoomId)
{
    QString text = tr("The breakout session has ended");
    bool closed = false;
    if (kind == 0) {
        // Runs from the end, so that a window leaving the list does not shift those still to be
        // visited.
        for (int i = roomWindowCount() - 1; i >= 0; --i) {
            RoomWidget* room = roomWindowAt(i);
            if (!room || roomState(room).mainRoomId != mainRoomId)
                continue;
            // Cleared before the close, so that onRoomWindowClosed does not report back to the
            // main room what the server has just announced.
            roomState(room).mainRoomId = 0;
            room->closeRoom();
            closed = true;
        }
    } else {
        if (RoomWidget* room = findRoomWindow(breakoutRoomId)) {
            roomState(room).mainRoomId = 0;
            room->closeRoom();
            closed = true;
        }
        if (kind == 2)
            text = tr("You have been removed from the breakout session");
        else if (kind == 3)
            text = tr("You have been moved to another breakout session");
    }
    RoomWidget* mainRoom = findRoomWindow(mainRoomId);
    if (!closed || !mainRoom)
        return;
    raiseWindow(mainRoom);
    new VDialog(nullptr, nullptr, gFullProductName, text, mainRoom, true);
}

void Palvek::showBreakoutMessage(bool byRoom, uint64_t mainRoomId, uint64_t roomId, int, const QString& text)
{
    RoomWidget* target = nullptr;
    if (byRoom) {
        target = findRoomWindow(roomId);
    } else {
        // One window is enough for a message to all breakouts of a main room: the last one in the
        // list takes it and the search stops.
        for (int i = roomWindowCount() - 1; i >= 0 && !target; --i) {
            RoomWidget* room = roomWindowAt(i);
            if (room && roomState(room).mainRoomId == mainRoomId)
                target = room;
        }
    }
    if (!target)
        return;
    raiseWindow(target);
    new VDialog(nullptr, nullptr, gFullProductName, text, target, true);
}

void Palvek::onBreakoutEnded(int kind, uint64_t roomId, uint64_t breakoutId, uint64_t)
{
    onBreakoutEnded(uint8_t(kind), roomId, breakoutId);
}

void Palvek::showBreakoutMessage(int kind, uint64_t roomId, uint64_t breakoutId, uint64_t value, const QString& text)
{
    // Kind 0 is for every breakout of the main room, any other kind for one breakout room.
    showBreakoutMessage(kind != 0, roomId, breakoutId, int(value), text);
}

// Only the id counts: the window that asked and the name it gave are ignored, and the room opens
// as after a click in the tree.
void Palvek::goToRoom(QClientRoom*, uint64_t roomId, const QString&)
{
    onGoToRoom(roomId);
}

int Palvek::countBreakoutRooms(RoomWidget* room) const
{
    int count = 0;
    const uint64_t id = room->roomId();
    for (int i = 0; i < roomWindowCount(); ++i) {
        // Looks the state up without creating one, which this const method needs; a window without
        // state is not counted.
        const RoomWindowState* state = findRoomState(roomWindowAt(i));
        if (state && state->mainRoomId == id)
            ++count;
    }
    return count;
}

void Palvek::closeBreakoutRooms(RoomWidget* room)
{
    const uint64_t id = room->roomId();
    QList<RoomWidget*> breakouts;
    for (int i = 0; i < roomWindowCount(); ++i) {
        RoomWidget* other = roomWindowAt(i);
        const RoomWindowState* state = findRoomState(other);
        if (other && state && state->mainRoomId == id)
            breakouts.append(other);
    }
    // A plain close(), unlike closeRoomWindow: askOnClose and the quiet flag stay as they are, so
    // the windows may still ask their questions. mainRoomId stays set too, so onRoomWindowClosed
    // can still report to the main room.
    for (RoomWidget* other : breakouts)
        other->close();
}

// ---- Room keys ----

void Palvek::onCreateRoomKeyResp(uint64_t roomId, const QString& key, uint8_t kind, int64_t expiry)
{
    QClientManager::onCreateRoomKeyResp(roomId, key, kind, expiry);
    // Kinds 1 and 2 are shown in the presence pane, and kind 1 is also stored as the quick key of
    // the room's tree item. For other kinds the base class's handling is all there is.
    if (kind != 1 && kind != 2)
        return;
    if (m_presenceWidget)
        m_presenceWidget->showCreatedKey(roomId, key, kind, uint64_t(expiry));
    if (kind == 1) {
        if (RoomItem* item = findRoomItem(roomId))
            item->setQuickKey(key, 1, uint64_t(expiry));
    }
}

// ---- Shell steps that reach the rooms ----

void Palvek::connectRoomNavigation()
{
    // To be called once the presence pane exists, and once for each pane: the connections are not
    // unique, so a second call would make one click run onGoToRoom twice.
    if (!m_presenceWidget)
        return;
    connect(m_presenceWidget->roomsTab(), &RoomTreeWidget::goToRoom, this, &Palvek::onGoToRoom);
    connect(m_presenceWidget, &PresenceWidget::invite, this, &Palvek::onInvite);
}

void Palvek::applyThemeToRooms()
{
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i))
            room->applyTheme();
}

void Palvek::reapplyRoomToolbars()
{
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i))
            room->onCustomizeToolbarDlgClosed();
}

void Palvek::setRoomsExitReason(uint8_t reason)
{
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i))
            room->setExitReason(reason);
}

// False means that the first room is connected and must stay, which failKey takes as its sign to
// say nothing. With no room at all the answer is true.
bool Palvek::closeFirstRoomUnlessConnected()
{
    RoomWidget* first = roomWindowCount() > 0 ? roomWindowAt(0) : nullptr;
    if (first && first->isConnected())
        return false;
    if (first)
        closeRoomWindow(first);
    return true;
}

// Asks again for the entered rooms and, if no window accounts for m_key, for the room of that key.
// With one entered window under another key, the key is sent; with one whose own key is m_key, it
// is not.
void Palvek::reenterRoomsAfterLogon()
{
    bool matched = false;
    for (int i = 0; i < roomWindowCount(); ++i) {
        RoomWidget* room = roomWindowAt(i);
        if (!room)
            continue;
        if (room->isEntered()) {
            goToRoom(room);
            if (!m_key.isEmpty() && room->roomEntryInfo().key == m_key)
                matched = true;
        } else {
            // A window not yet entered counts as the one for the key, so that the key is not sent
            // a second time beside it.
            matched = true;
        }
    }
    if (!m_key.isEmpty() && !matched)
        sendEnterRoomByKey(-1, m_key, Guid(), Guid());
}

// ---- Pending moves ----

int Palvek::findPendingMove(
    uint64_t targetUserId, uint64_t targetRoomId, uint64_t initiatingUserId, uint64_t sourceRoomId) const
{
    // All four ids must agree. The index is that of the earliest such move and holds only until
    // the list changes; -1 means none.
    for (int i = 0; i < m_pendingMoves.size(); ++i) {
        const PendingMove& move = m_pendingMoves.at(i);
        if (move.targetUserId == targetUserId && move.targetRoomId == targetRoomId
            && move.initiatingUserId == initiatingUserId && move.sourceRoomId == sourceRoomId)
            return i;
    }
    return -1;
}

void Palvek::completePendingMoves(uint64_t userId, uint64_t roomId)
{
    // In the order the moves came; a move of another user or room holds back the ones after it.
    while (!m_pendingMoves.isEmpty() && m_pendingMoves.first().targetUserId == userId
        && m_pendingMoves.first().targetRoomId == roomId) {
        // Taken off the list before the source room is closed, so that code run by the close does
        // not meet the same move again. With moves for users A, B, A into one room, completing A
        // handles the first only; the third waits behind B. A source window already gone is
        // skipped, but its move is still used up.
        const PendingMove move = m_pendingMoves.takeFirst();
        if (RoomWidget* source = findRoomWindow(move.sourceRoomId))
            source->onRoomClosedByServer();
    }
}

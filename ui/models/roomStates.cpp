// The people rows' live states: permission overrides, meeting roles and event mode, hands and the
// hands-up queue, away, private chat, microphone, speaking, video and the yes/no poll.
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/foundation/theme.h"
#include "ui/models/roomModelNotify.h"
#include "ui/models/roomPeople.h"

#include <QCoreApplication>
#include <QStandardItemModel>

namespace {

// Sort keys of the hand column, written beside the hand and away flags. In ascending order rows
// with neither come first, then raised hands, then people who are away.
constexpr int kHandNone = 0;
constexpr int kHandUp = 1;
constexpr int kHandAway = 2;
// The live keys share kPeopleSortRole with the stored override state, where 2 means denied, so in
// ascending order a speaking or streaming person sorts after a denied one.
constexpr int kSpeakingSortKey = 3;
constexpr int kCameraOnSortKey = 3;
constexpr int kSecondStreamSortKey = 4;

// Both roles get the presenter icon in onMeetingRoleChanged, and for both the stored microphone
// and camera overrides are reset there.
bool isPresenterRole(int role)
{
    return role == MeetingRolePresenter || role == MeetingRolePromoted;
}

QStandardItem* emptyCell()
{
    return new QStandardItem(QString());
}

} // namespace

// ---- Overrides, roles and event mode ----

void RoomPeople::showMicOverride(QStandardItem* cell, int state) const
{
    // The state is kept under its own role as well as the sort role because speech replaces the
    // sort key and the icon for a while. onSpeakingStopped reads this copy to put the override
    // picture back.
    cell->setData(state, kPeopleMicOverrideRole);
    cell->setData(state, kPeopleSortRole);
    if (state == UserRecord::kOverrideAllowed)
        cell->setIcon(QIcon(m_icons.micAllowed));
    else if (state == 2)
        cell->setIcon(QIcon(m_icons.micDenied));
    else
        cell->setIcon(QIcon());
}

// Unlike showMicOverride this leaves the sort key alone. In the people list refreshVideoCell owns
// that key, since a running stream takes precedence over the override.
void RoomPeople::showCameraOverride(QStandardItem* cell, int state) const
{
    cell->setData(state, kPeopleCameraOverrideRole);
    if (state == UserRecord::kOverrideAllowed)
        cell->setIcon(QIcon(m_icons.cameraAllowed));
    else if (state == 2)
        cell->setIcon(QIcon(m_icons.cameraDenied));
    else
        cell->setIcon(QIcon());
}

// Draws the video cell from its three stored states in fixed precedence: camera, then second
// stream, then override. With both streams on the key is 3 with the camera icon; when the camera
// goes off the key becomes 4 with the second stream's icon, and when that ends too the key is the
// override state. Callers store the changed state first and then call this.
void RoomPeople::refreshVideoCell(QStandardItem* video) const
{
    if (!video)
        return;
    if (video->data(kPeopleCameraOnRole).toBool()) {
        video->setData(kCameraOnSortKey, kPeopleSortRole);
        video->setIcon(QIcon(m_icons.cameraOn));
    } else if (video->data(kPeopleSecondStreamRole).toBool()) {
        video->setData(kSecondStreamSortKey, kPeopleSortRole);
        video->setIcon(QIcon(m_icons.secondStream));
    } else {
        const int state = video->data(kPeopleCameraOverrideRole).toInt();
        video->setData(state, kPeopleSortRole);
        showCameraOverride(video, state);
    }
}

// Updates two places independently: the person's row and, if the hand is up, the copy in the
// hands-up queue. The queue is handled even when the person has no row. Permissions other than
// microphone and camera are ignored.
void RoomPeople::onOverridePermissionChanged(uint64_t userId, RoomPermission permission, int state)
{
    VLOG << "onOverridePermissionChanged: id[" << userId << "], permission[" << int(permission) << "], permState["
         << state << "]";
    if (permission != RoomPermission::Microphone && permission != RoomPermission::Camera)
        return;
    const int row = findUserRow(userId);
    if (row >= 0 && permission == RoomPermission::Microphone) {
        // The microphone override is drawn in the speaking column, while the microphone column
        // shows a status that is worked out again after the change.
        if (QStandardItem* speaking = m_model->item(row, PeopleSpeaking))
            showMicOverride(speaking, state);
        updateUserMicStatus(m_model->item(row, PeopleMic), userId);
    } else if (row >= 0) {
        if (QStandardItem* video = m_model->item(row, PeopleVideo)) {
            // The state is only stored here and refreshVideoCell decides what to draw, so a
            // running stream keeps its icon and the new override appears once the stream ends.
            video->setData(state, kPeopleCameraOverrideRole);
            refreshVideoCell(video);
        }
    }
    const int queueRow = findHandUpRow(userId);
    if (queueRow < 0)
        return;
    if (permission == RoomPermission::Microphone) {
        if (QStandardItem* mic = m_handsUp->item(queueRow, HandsUpMic))
            showMicOverride(mic, state);
    } else if (QStandardItem* camera = m_handsUp->item(queueRow, HandsUpCamera)) {
        showCameraOverride(camera, state);
    }
}

void RoomPeople::onMeetingRoleChanged(uint64_t userId, int role)
{
    VLOG << "onMeetingRoleChanged: id[" << userId << "], _meetingRole[" << role << "]";
    if (userId == m_room.localUserId())
        m_room.setMeetingRole(role);
    // While setEventMode runs its loop the incoming role is a display change and must not
    // overwrite the assigned role, which is needed to restore the row later.
    const bool fromServer = !m_changingEventMode;
    const int row = findUserRow(userId);
    if (row >= 0) {
        // takeRow hands the cells over to this list, so they belong to no model until
        // insertOrdered puts them back. A return in between would leak them and lose the person's
        // row. Lookups by row number no longer find this person, which is why the cells below come
        // from the list.
        QList<QStandardItem*> items = m_model->takeRow(row);
        QStandardItem* first = items.value(PeopleName);
        // A role the server gives is the assigned one; event mode changes only the shown role, and shows a
        // role given while it is on by its own rule.
        if (fromServer) {
            // Example: in event mode the server gives MeetingRoleNone. The assigned role becomes
            // none but the row shows a presenter; when event mode ends the two differ, and
            // setEventMode sets the shown role back to none.
            first->setData(role, kPeopleAssignedRoleRole);
            if (m_eventMode && role == MeetingRoleNone)
                role = MeetingRolePresenter;
        }
        first->setData(role, kPeopleShownRoleRole);
        redrawRolePicture(first, role);
        updateUserMicStatus(items.value(PeopleMic), userId);
        QStandardItem* roleCell = items.value(PeopleRole);
        if (roleCell) {
            roleCell->setData(role, kPeopleShownRoleRole);
            roleCell->setData(role, kPeopleSortRole);
        }
        if (isPresenterRole(role)) {
            if (roleCell)
                roleCell->setIcon(QIcon(m_icons.presenter));
            // Presenters carry no individual override, so both stored states are cleared. The
            // video cell goes through refreshVideoCell so that a running stream stays visible.
            if (QStandardItem* speaking = items.value(PeopleSpeaking))
                showMicOverride(speaking, UserRecord::kOverrideNone);
            if (QStandardItem* video = items.value(PeopleVideo)) {
                video->setData(UserRecord::kOverrideNone, kPeopleCameraOverrideRole);
                refreshVideoCell(video);
            }
        } else if (roleCell) {
            roleCell->setIcon(QIcon());
        }
        if (roleCell)
            roleCell->setToolTip(meetingRoleText(role));
        // Reinsertion comes last, when the shown role and the sort keys are final, because the
        // role and the name are what the new position is chosen from.
        insertOrdered(items, role, first->text());
    }
    if (userId == m_room.localUserId())
        m_notify.reloadContentTree();
}

// Switching on shows everyone without a role as presenter; switching off returns each row whose
// shown role differs from its assigned one. The mode is stored even when there is no model yet,
// and setting the current mode again does nothing.
void RoomPeople::setEventMode(bool on)
{
    if (on == m_eventMode)
        return;
    m_eventMode = on;
    if (!m_model)
        return;
    // Each change takes its row out and puts it back elsewhere: the ids are gathered first.
    QList<QPair<uint64_t, int>> changes;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QStandardItem* first = m_model->item(r, PeopleName);
        if (!first)
            continue;
        const uint64_t id = first->data(kPeopleIdRole).toULongLong();
        const int shown = first->data(kPeopleShownRoleRole).toInt();
        const int assigned = first->data(kPeopleAssignedRoleRole).toInt();
        if (on && shown == MeetingRoleNone)
            changes.append({ id, MeetingRolePresenter });
        else if (!on && shown != assigned)
            changes.append({ id, assigned });
    }
    // The flag covers only calls made while the loop runs, so the notification has to reach
    // onMeetingRoleChanged directly. A queued call would arrive after the reset and be taken for a
    // role from the server.
    m_changingEventMode = true;
    for (const auto& change : changes)
        m_notify.onMeetingRoleChanged(change.first, change.second);
    m_changingEventMode = false;
}

// ---- Hands ----

int RoomPeople::findHandUpRow(uint64_t userId) const
{
    for (int r = 0; r < m_handsUp->rowCount(); ++r) {
        const QStandardItem* item = m_handsUp->item(r, HandsUpName);
        if (item && item->data(kPeopleIdRole).toULongLong() == userId)
            return r;
    }
    return -1;
}

int RoomPeople::handsUpCount() const
{
    return m_handsUp->rowCount();
}

// The item stays owned by the queue model, so the pointer must not be kept beyond the removal of
// its row. Null when the person is not in the queue.
QStandardItem* RoomPeople::findHandUpItem(uint64_t userId) const
{
    const int row = findHandUpRow(userId);
    return row < 0 ? nullptr : m_handsUp->item(row, HandsUpName);
}

// onHandUp appends to the queue, so the last row is the hand raised most recently. Empty when no
// hand is up.
QString RoomPeople::lastHandUpName() const
{
    const int rows = m_handsUp->rowCount();
    const QStandardItem* item = rows ? m_handsUp->item(rows - 1, HandsUpName) : nullptr;
    return item ? item->text() : QString();
}

// Returns 0 when the queue is empty, so callers must treat 0 as nobody.
uint64_t RoomPeople::lastHandUpUserId() const
{
    const int rows = m_handsUp->rowCount();
    const QStandardItem* item = rows ? m_handsUp->item(rows - 1, HandsUpName) : nullptr;
    return item ? item->data(kPeopleIdRole).toULongLong() : 0;
}

// Marks the person's row and then adds one queue entry. A repeated call redraws the hand but
// neither adds a second entry nor notifies again. Someone without a row is not queued.
void RoomPeople::onHandUp(uint64_t userId)
{
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    if (QStandardItem* hand = m_model->item(row, PeopleHand)) {
        hand->setData(true, kPeopleHandRole);
        hand->setData(false, kPeopleAwayRole);
        hand->setData(kHandUp, kPeopleSortRole);
        hand->setIcon(QIcon(m_icons.handUp));
    }
    if (findHandUpRow(userId) >= 0)
        return;
    const QStandardItem* first = m_model->item(row, PeopleName);
    auto* name = new QStandardItem(first ? first->text() : QString());
    name->setIcon(QIcon(m_icons.handUp));
    // The cast gives QVariant the exact type that toULongLong reads back in findHandUpRow.
    name->setData(qulonglong(userId), kPeopleIdRole);
    const QStandardItem* speaking = m_model->item(row, PeopleSpeaking);
    const QStandardItem* video = m_model->item(row, PeopleVideo);
    QStandardItem* mic = emptyCell();
    // The queue cells start as copies of the overrides in the person's row; later changes reach
    // them through onOverridePermissionChanged. A missing cell counts as state 0.
    showMicOverride(mic, speaking ? speaking->data(kPeopleMicOverrideRole).toInt() : 0);
    QStandardItem* camera = emptyCell();
    showCameraOverride(camera, video ? video->data(kPeopleCameraOverrideRole).toInt() : 0);
    m_handsUp->appendRow(QList<QStandardItem*> { name, mic, camera });
    m_notify.onHandsUpChanged();
}

void RoomPeople::onHandDown(uint64_t userId)
{
    const int row = findUserRow(userId);
    if (row >= 0) {
        if (QStandardItem* hand = m_model->item(row, PeopleHand)) {
            hand->setData(false, kPeopleHandRole);
            hand->setData(false, kPeopleAwayRole);
            hand->setData(kHandNone, kPeopleSortRole);
            hand->setIcon(QIcon());
        }
    }
    // The queue is searched even if the person has no row, so an entry cannot outlive its hand.
    // The notification goes out only when an entry was removed.
    const int queueRow = findHandUpRow(userId);
    if (queueRow < 0)
        return;
    m_handsUp->removeRow(queueRow);
    m_notify.onHandsUpChanged();
}

void RoomPeople::onHandDownAll()
{
    for (int r = 0; m_model && r < m_model->rowCount(); ++r) {
        QStandardItem* hand = m_model->item(r, PeopleHand);
        // Rows without a raised hand are skipped so that the away icon and sort key of absent
        // people survive.
        if (!hand || !hand->data(kPeopleHandRole).toBool())
            continue;
        hand->setData(false, kPeopleHandRole);
        hand->setData(false, kPeopleAwayRole);
        hand->setData(kHandNone, kPeopleSortRole);
        hand->setIcon(QIcon());
    }
    // Removing the rows keeps the header, which clear() would drop as well.
    m_handsUp->removeRows(0, m_handsUp->rowCount());
    m_handsUp->setColumnCount(HandsUpColumnCount);
    m_notify.onHandsUpChanged();
}

// Shows the new state in the row at once and sends the request. The queue is not touched here; it
// changes in onHandUp and onHandDown. Nothing is sent for a person without a row.
void RoomPeople::setHandRaised(uint64_t userId, bool raised)
{
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    if (QStandardItem* hand = m_model->item(row, PeopleHand)) {
        hand->setData(raised, kPeopleHandRole);
        // The bool reads as 1 or 0, the values of kHandUp and kHandNone.
        hand->setData(raised, kPeopleSortRole);
        hand->setIcon(raised ? QIcon(m_icons.handUp) : QIcon());
    }
    if (userId == m_room.localUserId()) {
        m_room.sendHand(raised);
        return;
    }
    // A presenter lowering someone else's hand names that user, not itself.
    auto* msg = new ObjMsg(raised ? OP_HAND_UP : OP_HAND_DOWN);
    msg->writeU64(userId);
    m_room.send(msg, SendFlag::Request, SendStream::None);
}

void RoomPeople::sendAllHandsDown()
{
    m_room.send(new ObjMsg(OP_HAND_DOWN_ALL), SendFlag::Request, SendStream::None);
}

// ---- Away, private chat, microphone ----

void RoomPeople::onUserAwayInRoom(uint64_t userId, bool away)
{
    // The count moves on every call, even when the person has no row, so callers must report
    // changes only: two away calls for one person add 2.
    m_awayCount += away ? 1 : -1;
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    QStandardItem* hand = m_model->item(row, PeopleHand);
    if (!hand)
        return;
    hand->setData(away, kPeopleAwayRole);
    hand->setData(away ? kHandAway : kHandNone, kPeopleSortRole);
    // A raised hand keeps its icon while the person is away; only the away flag and the sort key
    // record the absence.
    const bool raised = hand->data(kPeopleHandRole).toBool();
    if (raised)
        hand->setIcon(QIcon(m_icons.handUp));
    else
        hand->setIcon(away ? QIcon(m_icons.away) : QIcon());
}

void RoomPeople::onBlockPrivateChat(uint64_t userId, bool blocked)
{
    // The scan does not stop at the first match, so each row with this id is updated. The flag on
    // the name cell is set even if the column's own cell is missing.
    for (int r = 0; m_model && r < m_model->rowCount(); ++r) {
        QStandardItem* first = m_model->item(r, PeopleName);
        if (!first || first->data(kPeopleIdRole).toULongLong() != userId)
            continue;
        first->setData(blocked, kPeopleBlocksChatRole);
        QStandardItem* cell = m_model->item(r, PeopleBlocksChat);
        if (!cell)
            continue;
        cell->setData(blocked, kPeopleSortRole);
        cell->setIcon(blocked ? QIcon(m_icons.blocksChat) : QIcon());
        cell->setToolTip(blocked ? QCoreApplication::translate("RoomModel", "Blocking Private Chat") : QString());
    }
}

void RoomPeople::onMicOnOff(uint64_t userId, bool on)
{
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    QStandardItem* mic = m_model->item(row, PeopleMic);
    if (!mic)
        return;
    // Stored inverted, as muted: a microphone that is on gives false and sorts first in ascending
    // order.
    mic->setData(!on, kPeopleMutedRole);
    mic->setData(!on, kPeopleSortRole);
    updateUserMicStatus(mic, userId);
}

// ---- Speaking ----

void RoomPeople::onSpeakingStarted(uint64_t userId)
{
    const int64_t now = timerNowMs();
    // A repeat for a known talker only renews the time that expireTalkers measures from, so the
    // icon and the notification below happen once per entry and not for each report of speech.
    for (TalkerEntry& entry : m_talkers) {
        if (entry.userId == userId) {
            entry.lastMs = now;
            return;
        }
    }
    // The entry is added before the row is looked up, so a talker without a row is still timed and
    // expired.
    m_talkers.append({ userId, now });
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    if (QStandardItem* speaking = m_model->item(row, PeopleSpeaking)) {
        speaking->setIcon(QIcon(m_icons.speaking));
        speaking->setData(kSpeakingSortKey, kPeopleSortRole);
    }
    m_notify.onMicOnOff(userId, true);
}

void RoomPeople::onSpeakingStopped(uint64_t userId)
{
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    // onSpeakingStarted changed only the icon and sort key, so the stored override is intact and
    // redrawing it restores both. The talker's entry is not removed here; expireTalkers does that.
    if (QStandardItem* speaking = m_model->item(row, PeopleSpeaking))
        showMicOverride(speaking, speaking->data(kPeopleMicOverrideRole).toInt());
}

// Ends one silent talker per round and then searches again from the start with a fresh time,
// because the notification can change the list and make indexes stale. Each round leaves one entry
// fewer for that person, so the loop ends when no one is overdue.
void RoomPeople::expireTalkers()
{
    for (;;) {
        const int64_t now = timerNowMs();
        int expired = -1;
        for (int i = 0; i < m_talkers.size(); ++i) {
            // The comparison is strict: a talker silent for exactly kTalkerSilenceMs stays until a
            // later call.
            if (now - m_talkers.at(i).lastMs > kTalkerSilenceMs) {
                expired = i;
                break;
            }
        }
        if (expired < 0)
            return;
        // The id is copied out because a reference into the list might not survive the
        // notification.
        const uint64_t userId = m_talkers.at(expired).userId;
        m_notify.onSpeakingStopped(userId);
        // The notification may have changed the list: the entry is looked up again.
        for (int i = 0; i < m_talkers.size(); ++i) {
            if (m_talkers.at(i).userId == userId) {
                m_talkers.removeAt(i);
                break;
            }
        }
    }
}

// ---- Video ----

void RoomPeople::setUserVideoState(uint64_t userId, int stream, bool on)
{
    const int row = findUserRow(userId);
    if (row < 0)
        return;
    QStandardItem* video = m_model->item(row, PeopleVideo);
    if (!video)
        return;
    // The two streams have separate flags, so stopping one lets refreshVideoCell fall back to the
    // other. Any other stream number changes no flag.
    if (stream == 0)
        video->setData(on, kPeopleCameraOnRole);
    else if (stream == 1)
        video->setData(on, kPeopleSecondStreamRole);
    refreshVideoCell(video);
}

// ---- Yes/no poll ----

void RoomPeople::countVotes(const uint64_t* voterId, int vote)
{
    m_yesCount = 0;
    m_noCount = 0;
    const int rows = m_model ? m_model->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        const QStandardItem* first = m_model->item(r, PeopleName);
        QStandardItem* cell = m_model->item(r, PeopleVote);
        if (!first || !cell)
            continue;
        if (voterId && first->data(kPeopleIdRole).toULongLong() == *voterId) {
            cell->setData(vote, kPeopleVoteRole);
            cell->setData(vote, kPeopleSortRole);
            cell->setIcon(vote == 0 ? QIcon() : QIcon(vote == 1 ? m_icons.yes : m_icons.no));
            if (vote == 1)
                ++m_yesCount;
            else if (vote != 0)
                ++m_noCount;
            // The voter has been counted with the new vote, so the stored-vote count below must be
            // skipped.
            continue;
        }
        const int stored = cell->data(kPeopleVoteRole).toInt();
        if (stored == 1)
            ++m_yesCount;
        else if (stored == 2)
            ++m_noCount;
    }
    // The third number is the total of rows, including people who have not voted.
    m_notify.onPollResult(m_yesCount, m_noCount, rows);
}

void RoomPeople::onYesNo(uint64_t userId, int vote)
{
    // The totals are reported first, and then the local user's own choice. A vote of 0 clears the
    // person's icon and takes the vote out of both counts.
    countVotes(&userId, vote);
    if (userId == m_room.localUserId())
        m_notify.onPollStateChanged(vote);
}

void RoomPeople::countPollVotes()
{
    countVotes(nullptr, 0);
}

// Clears each stored vote as well as the totals; otherwise the next countVotes would bring the old
// votes back.
void RoomPeople::resetPoll()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        QStandardItem* cell = m_model->item(r, PeopleVote);
        if (!cell)
            continue;
        cell->setData(0, kPeopleVoteRole);
        cell->setData(0, kPeopleSortRole);
        cell->setIcon(QIcon());
    }
    m_yesCount = 0;
    m_noCount = 0;
    m_notify.onPollResult(0, 0, rows);
}

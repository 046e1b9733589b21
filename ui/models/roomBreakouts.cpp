// The breakout rooms of a main room, mirrored from the room server's breakout messages.
#include "ui/models/roomBreakouts.h"

#include "base/log.h"
#include "protocol/roomApi.h"
#include "ui/models/roomModelNotify.h"
#include "ui/models/roomPeople.h"

#include <QCoreApplication>
#include <QStandardItem>
#include <algorithm>

namespace {

// The class is not a QObject and has no tr() of its own, so the translation context is named by
// hand.
QString tr(const char* text)
{
    return QCoreApplication::translate("RoomBreakouts", text);
}

// Matches by user id, since two people may share a name. Returns null when the user has no row
// here, which is also the answer for a row without children such as the placeholder.
QStandardItem* memberUnder(const QStandardItem* breakout, uint64_t userId)
{
    for (int r = 0; r < breakout->rowCount(); ++r) {
        QStandardItem* member = breakout->child(r);
        if (member && member->data(kBreakoutMemberRole).toULongLong() == userId)
            return member;
    }
    return nullptr;
}

} // namespace

RoomBreakouts::RoomBreakouts(RoomApi& room, RoomModelNotify& notify, RoomPeople& people)
    : m_room(room)
    , m_notify(notify)
    , m_people(people)
{
    // Running the handler for an empty list puts the model, its root row and the placeholder in
    // place before the first message arrives.
    onBreakoutRoomList(0);
}

RoomBreakouts::~RoomBreakouts() = default;

QStandardItem* RoomBreakouts::root() const
{
    return m_model ? m_model->item(0) : nullptr;
}

// Starts the mirror afresh: earlier breakouts and members are dropped and both counts return to 0.
// The count only decides whether the placeholder appears; the breakout rows come one by one
// through onBreakoutRoom.
void RoomBreakouts::onBreakoutRoomList(int count)
{
    if (m_model)
        m_model->clear();
    else
        m_model.reset(new VStandardItemModel(0, 1));
    auto* top = new QStandardItem(tr("Breakouts"));
    m_model->appendRow(top);
    // Taken again for each list, because clearing the model invalidates the persistent index to
    // the former root row.
    m_rootIndex = top->index();
    m_placeholder = nullptr;
    if (count == 0) {
        m_placeholder = new QStandardItem(tr("<add breakout room>"));
        top->appendRow(m_placeholder);
    }
    m_breakoutCount = 0;
    m_memberCount = 0;
    deletionRequested = false;
}

void RoomBreakouts::onBreakoutRoom(uint64_t breakoutId, const QString& name, uint16_t position)
{
    VLOG << "Breakout room id[" << breakoutId << "], name[" << name << "], pos[" << int(position) << "]";
    deletionRequested = false;
    if (!m_model)
        onBreakoutRoomList(0);
    // A breakout announced twice keeps its first row together with its members; a new name arrives
    // through onModifyBreakoutRoom.
    if (findBreakoutItem(breakoutId))
        return;
    auto* row = new QStandardItem(name + QStringLiteral(" (0)"));
    row->setData(name, kBreakoutNameRole);
    row->setData(0, kBreakoutMemberRole);
    row->setData(QVariant::fromValue<qulonglong>(breakoutId), kBreakoutIdRole);
    row->setData(int(position), kBreakoutPositionRole);
    QStandardItem* top = root();
    // A position past the rows so far goes to the end.
    top->insertRow(std::min(int(position), top->rowCount()), row);
    ++m_breakoutCount;
}

void RoomBreakouts::onModifyBreakoutRoom(uint64_t breakoutId, const QString& name)
{
    QStandardItem* row = findBreakoutItem(breakoutId);
    if (!row)
        return;
    // The role must change before the title is refreshed, because the title is built from it.
    row->setData(name, kBreakoutNameRole);
    refreshBreakoutTitle(row);
}

void RoomBreakouts::onDeleteBreakoutRoom(uint64_t breakoutId)
{
    QStandardItem* row = findBreakoutItem(breakoutId);
    if (!row)
        return;
    // Its members go with it, so they no longer count.
    m_memberCount = std::max(0, m_memberCount - row->rowCount());
    root()->removeRow(row->row());
    --m_breakoutCount;
}

void RoomBreakouts::onBreakoutUsers(uint64_t breakoutId, uint64_t userId)
{
    QStandardItem* breakout = findBreakoutItem(breakoutId);
    const QStandardItem* person = m_people.findUserItem(userId);
    // The row's text comes from the people list, so a user who is not listed there gets no row. A
    // repeated message is ignored, which keeps the member count equal to the number of member
    // rows.
    if (!breakout || !person || memberUnder(breakout, userId))
        return;
    const QString text = person->text();
    auto* member = new QStandardItem(text);
    member->setData(QVariant::fromValue<qulonglong>(userId), kBreakoutMemberRole);
    member->setData(QVariant::fromValue<qulonglong>(breakoutId), kBreakoutIdRole);
    int at = breakout->rowCount();
    for (int r = 0; r < breakout->rowCount(); ++r) {
        // Finds the first row whose name is not smaller, ignoring case. With Ann, bob and Dan
        // present, a new Carl stops at Dan and goes to row 2; a name above all others stays at the
        // end.
        if (QString::compare(breakout->child(r)->text(), text, Qt::CaseInsensitive) >= 0) {
            at = r;
            break;
        }
    }
    breakout->insertRow(at, member);
    ++m_memberCount;
    refreshBreakoutTitle(breakout);
}

void RoomBreakouts::onBreakoutClosed(uint64_t breakoutId, uint64_t userId)
{
    QStandardItem* breakout = findBreakoutItem(breakoutId);
    QStandardItem* member = breakout ? memberUnder(breakout, userId) : nullptr;
    if (!member)
        return;
    // The row goes before isInAnyBreakout runs below, otherwise the membership just closed would
    // still be found and the speaker would not be restored.
    breakout->removeRow(member->row());
    refreshBreakoutTitle(breakout);
    m_memberCount = std::max(0, m_memberCount - 1);
    const uint64_t own = m_room.localUserId();
    if (userId == own && !isInAnyBreakout(own))
        m_notify.restoreSpeaker();
}

void RoomBreakouts::removeMembers(QStandardItem* breakout)
{
    // Read before the rows go, since the member count is lowered by this number afterwards.
    const int n = breakout->rowCount();
    breakout->removeRows(0, n);
    refreshBreakoutTitle(breakout);
    m_memberCount = std::max(0, m_memberCount - n);
}

void RoomBreakouts::clearBreakoutMembers()
{
    if (QStandardItem* top = root()) {
        for (int r = 0; r < top->rowCount(); ++r) {
            QStandardItem* breakout = top->child(r);
            if (breakout && breakout != m_placeholder)
                removeMembers(breakout);
        }
    }
    // Sent whether or not the local user was in a breakout, unlike in clearBreakout.
    m_notify.restoreSpeaker();
}

void RoomBreakouts::clearBreakout(uint64_t breakoutId)
{
    QStandardItem* breakout = findBreakoutItem(breakoutId);
    if (!breakout)
        return;
    const uint64_t own = m_room.localUserId();
    // Must be asked before the members are removed; afterwards the answer would be false for
    // everyone.
    const bool wasMember = memberUnder(breakout, own) != nullptr;
    removeMembers(breakout);
    if (wasMember && !isInAnyBreakout(own))
        m_notify.restoreSpeaker();
}

void RoomBreakouts::renameBreakoutMember(uint64_t userId, const QString& name)
{
    QStandardItem* top = root();
    if (!top)
        return;
    // One user may have a row in several breakouts, so the loop goes on after the first match.
    for (int r = 0; r < top->rowCount(); ++r) {
        const QStandardItem* breakout = top->child(r);
        if (QStandardItem* member = breakout ? memberUnder(breakout, userId) : nullptr)
            member->setText(name);
    }
}

QStandardItem* RoomBreakouts::findBreakoutItem(uint64_t breakoutId) const
{
    QStandardItem* top = root();
    if (!top)
        return nullptr;
    for (int r = 0; r < top->rowCount(); ++r) {
        QStandardItem* breakout = top->child(r);
        // The placeholder has no id role and would read as 0, so without the pointer test a search
        // for id 0 would return it.
        if (breakout && breakout != m_placeholder && breakout->data(kBreakoutIdRole).toULongLong() == breakoutId)
            return breakout;
    }
    return nullptr;
}

QStandardItem* RoomBreakouts::findBreakoutMember(uint64_t breakoutId, uint64_t userId) const
{
    const QStandardItem* breakout = findBreakoutItem(breakoutId);
    return breakout ? memberUnder(breakout, userId) : nullptr;
}

QStandardItem* RoomBreakouts::findBreakoutByName(const QString& name) const
{
    QStandardItem* top = root();
    if (!top)
        return nullptr;
    for (int r = 0; r < top->rowCount(); ++r) {
        QStandardItem* breakout = top->child(r);
        if (breakout && breakout != m_placeholder
            && QString::compare(breakout->data(kBreakoutNameRole).toString(), name, Qt::CaseInsensitive) == 0)
            return breakout;
    }
    return nullptr;
}

bool RoomBreakouts::isInAnyBreakout(uint64_t userId) const
{
    const QStandardItem* top = root();
    if (!top)
        return false;
    for (int r = 0; r < top->rowCount(); ++r) {
        const QStandardItem* breakout = top->child(r);
        if (breakout && memberUnder(breakout, userId))
            return true;
    }
    return false;
}

uint64_t RoomBreakouts::breakoutIdOfIndex(const QModelIndex& index)
{
    // A member row answers with the id of its breakout. The root row and the placeholder carry no
    // id and give 0, the same as an invalid index.
    return index.isValid() ? index.data(kBreakoutIdRole).toULongLong() : 0;
}

void RoomBreakouts::refreshBreakoutTitle(QStandardItem* breakout)
{
    if (!breakout)
        return;
    // Built from the name role and not from the present text, which already ends in a count. A
    // breakout named Team with 3 member rows becomes "Team (3)".
    breakout->setText(breakout->data(kBreakoutNameRole).toString() + QStringLiteral(" (")
        + QString::number(breakout->rowCount()) + QLatin1Char(')'));
}

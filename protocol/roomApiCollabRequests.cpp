// Requests that keep open shared items in step (timers, profile items, tables, surveys, the yes/no poll)
// and that manage breakout rooms.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/tableRecord.h"

ObjMsg* RoomApi::newSessionMsg(uint16_t opcode, const Guid& session) const
{
    auto* msg = new ObjMsg(opcode);
    msg->writeGuid(session);
    msg->writeU64(m_localUserId);
    msg->writeU16(0);
    return msg;
}

// ---- Timers ----

void RoomApi::writeTimer(uint16_t opcode, const Guid& session, const Guid& timerId, const QString& name,
    const QString& message, uint32_t minutes, bool countUp, uint8_t displayArea)
{
    ObjMsg* msg = newSessionMsg(opcode, session);
    msg->writeGuid(timerId);
    msg->writeString(name);
    msg->writeString(message);
    msg->writeU32(minutes);
    msg->writeU8(countUp ? 1 : 0);
    msg->writeU8(displayArea);
    sendRequest(msg);
}

void RoomApi::sendTimerStart(const Guid& session, const Guid& timerId, const QString& name, const QString& message,
    uint32_t minutes, bool countUp, uint8_t displayArea)
{
    writeTimer(OP_TIMER_START, session, timerId, name, message, minutes, countUp, displayArea);
}

void RoomApi::sendTimerData(const Guid& session, const Guid& timerId, const QString& name, const QString& message,
    uint32_t minutes, bool countUp, uint8_t displayArea)
{
    writeTimer(OP_TIMER_DATA, session, timerId, name, message, minutes, countUp, displayArea);
}

void RoomApi::sendTimerStop(const Guid& session, const Guid& timerId, uint8_t flag)
{
    ObjMsg* msg = newSessionMsg(OP_TIMER_STOP, session);
    msg->writeGuid(timerId);
    msg->writeU8(flag);
    sendRequest(msg);
}

// ---- Profile items ----

void RoomApi::writeProfileItem(
    uint16_t opcode, const Guid& session, const Guid& itemId, const QString& name, const QByteArray& data)
{
    ObjMsg* msg = newSessionMsg(opcode, session);
    msg->writeGuid(itemId);
    msg->writeString(name);
    msg->writeU32(uint32_t(data.size()));
    msg->writeBytes(data.constData(), data.size());
    sendRequest(msg);
}

void RoomApi::sendOpenProfileItem(const Guid& session, const Guid& itemId, const QString& name, const QByteArray& data)
{
    writeProfileItem(OP_OPEN_PROFILE_ITEM, session, itemId, name, data);
}

void RoomApi::sendModifyProfileItem(
    const Guid& session, const Guid& itemId, const QString& name, const QByteArray& data)
{
    writeProfileItem(OP_MODIFY_PROFILE_ITEM, session, itemId, name, data);
}

void RoomApi::sendCloseProfileItem(const Guid& session, const Guid& itemId)
{
    ObjMsg* msg = newSessionMsg(OP_CLOSE_PROFILE_ITEM, session);
    msg->writeGuid(itemId);
    sendRequest(msg);
}

// ---- Tables: no session header, the item id first ----

void RoomApi::sendItemIdList(uint16_t opcode, const Guid& itemId, const QList<int32_t>& ids)
{
    auto* msg = new ObjMsg(opcode);
    msg->writeGuid(itemId);
    msg->writeU32(uint32_t(ids.size()));
    for (int32_t id : ids)
        msg->writeInt32(id);
    sendRequest(msg);
}

void RoomApi::sendInsertTableHeader(const Guid& itemId, int32_t position, const TableHeaderRecord& header)
{
    auto* msg = new ObjMsg(OP_INSERT_TABLE_HEADER);
    msg->writeGuid(itemId);
    msg->writeInt32(position);
    header.write(*msg);
    sendRequest(msg);
}

void RoomApi::sendModifyTableHeader(const Guid& itemId, const TableHeaderRecord& header)
{
    auto* msg = new ObjMsg(OP_MODIY_TABLE_HEADER);
    msg->writeGuid(itemId);
    header.write(*msg);
    sendRequest(msg);
}

void RoomApi::sendDeleteTableColumns(const Guid& itemId, const QList<int32_t>& columnIds)
{
    sendItemIdList(OP_DELETE_TABLE_COLUMNS, itemId, columnIds);
}

void RoomApi::sendInsertTableRows(const Guid& itemId, int32_t position, uint32_t rowCount)
{
    auto* msg = new ObjMsg(OP_INSERT_TABLE_ROWS);
    msg->writeGuid(itemId);
    msg->writeInt32(position);
    msg->writeU32(rowCount);
    sendRequest(msg);
}

void RoomApi::sendDeleteTableRows(const Guid& itemId, const QList<int32_t>& rowIds)
{
    sendItemIdList(OP_DELETE_TABLE_ROWS, itemId, rowIds);
}

void RoomApi::sendClearTable(const Guid& itemId)
{
    auto* msg = new ObjMsg(OP_CLEAR_TABLE);
    msg->writeGuid(itemId);
    sendRequest(msg);
}

void RoomApi::sendUpdateTableCell(const Guid& itemId, const TableCellRecord& cell)
{
    auto* msg = new ObjMsg(OP_UPDATE_TABLE_CELL);
    msg->writeGuid(itemId);
    cell.write(*msg);
    sendRequest(msg);
}

void RoomApi::sendClearTableCells(const Guid& itemId, const QList<int32_t>& cellIds)
{
    sendItemIdList(OP_CLEAR_TABLE_CELLS, itemId, cellIds);
}

// ---- Surveys and the yes/no poll ----

void RoomApi::sendSurveyData(
    const Guid& session, const Guid& surveyId, const QString& text, uint8_t flag, const QByteArray& data)
{
    ObjMsg* msg = newSessionMsg(OP_SURVEY_DATA, session);
    msg->writeGuid(surveyId);
    msg->writeString(text);
    msg->writeU8(flag);
    msg->writeU32(uint32_t(data.size()));
    msg->writeBytes(data.constData(), data.size());
    sendRequest(msg);
}

void RoomApi::sendSurveyStart(const Guid& session, const Guid& surveyId)
{
    ObjMsg* msg = newSessionMsg(OP_SURVEY_START, session);
    msg->writeGuid(surveyId);
    sendRequest(msg);
}

void RoomApi::sendSurveyStop(const Guid& session, const Guid& surveyId, uint8_t flag)
{
    ObjMsg* msg = newSessionMsg(OP_SURVEY_STOP, session);
    msg->writeGuid(surveyId);
    msg->writeU8(flag);
    sendRequest(msg);
}

void RoomApi::sendSurveyShare(const Guid& session, const Guid& surveyId, uint8_t flag)
{
    ObjMsg* msg = newSessionMsg(OP_SURVEY_SHARE, session);
    msg->writeGuid(surveyId);
    msg->writeU8(flag);
    sendRequest(msg);
}

void RoomApi::sendSurveyVote(const Guid& session, const Guid& surveyId, uint32_t choice, uint8_t flag)
{
    ObjMsg* msg = newSessionMsg(OP_SURVEY_VOTE, session);
    msg->writeGuid(surveyId);
    msg->writeU32(choice);
    msg->writeU8(flag);
    sendRequest(msg);
}

void RoomApi::sendSurveyChangeVote(
    const Guid& session, const Guid& surveyId, uint32_t previousChoice, uint32_t newChoice)
{
    ObjMsg* msg = newSessionMsg(OP_SURVEY_CHANGE_VOTE, session);
    msg->writeGuid(surveyId);
    msg->writeU32(previousChoice);
    msg->writeU32(newChoice);
    sendRequest(msg);
}

void RoomApi::sendSurveyClear(const Guid& session, const Guid& surveyId)
{
    ObjMsg* msg = newSessionMsg(OP_SURVEY_CLEAR, session);
    msg->writeGuid(surveyId);
    sendRequest(msg);
}

void RoomApi::sendYesNoShow(const Guid& session, bool show)
{
    ObjMsg* msg = newSessionMsg(OP_YES_NO_SHOW, session);
    msg->writeU8(show ? 1 : 0);
    sendRequest(msg);
}

void RoomApi::sendYesNo(const Guid& session, uint8_t answer)
{
    ObjMsg* msg = newSessionMsg(OP_YES_NO, session);
    msg->writeU8(answer);
    sendRequest(msg);
}

void RoomApi::sendYesNoClear(const Guid& session)
{
    sendRequest(newSessionMsg(OP_YES_NO_CLEAR, session));
}

// ---- Breakout rooms ----

void RoomApi::sendAddBreakoutRoom(uint64_t dialogValue, const QString& name, uint8_t flag)
{
    auto* msg = new ObjMsg(OP_ADD_BREAKOUT_ROOM);
    msg->writeU64(m_roomId);
    msg->writeU64(dialogValue);
    msg->writeU64(m_localUserId);
    msg->writeString(name);
    msg->writeU8(flag);
    sendRequest(msg);
}

void RoomApi::sendModifyBreakoutRoom(uint64_t breakoutId, const QString& name)
{
    auto* msg = new ObjMsg(OP_MODIFY_BREAKOUT_ROOM);
    msg->writeU64(m_roomId);
    msg->writeU64(OP_MODIFY_BREAKOUT_ROOM);
    msg->writeU64(m_localUserId);
    msg->writeU64(breakoutId);
    msg->writeString(name);
    sendRequest(msg);
}

void RoomApi::sendDeleteBreakoutRoom(uint64_t breakoutId)
{
    auto* msg = new ObjMsg(OP_DELETE_BREAKOUT_ROOM);
    msg->writeU64(m_roomId);
    msg->writeU64(OP_DELETE_BREAKOUT_ROOM);
    msg->writeU64(m_localUserId);
    msg->writeU64(breakoutId);
    sendRequest(msg);
}

void RoomApi::sendDeleteAllBreakouts()
{
    auto* msg = new ObjMsg(OP_DELETE_ALL_BREAKOUTS);
    msg->writeU64(m_roomId);
    msg->writeU64(OP_DELETE_ALL_BREAKOUTS);
    msg->writeU64(m_localUserId);
    sendRequest(msg);
}

void RoomApi::sendMoveBreakoutRoom(uint64_t breakoutId, uint16_t position)
{
    auto* msg = new ObjMsg(OP_MOVE_BREAKOUT_ROOM);
    msg->writeU64(breakoutId);
    msg->writeU16(position);
    sendRequest(msg);
}

void RoomApi::sendBreakoutSend(uint64_t userId, uint64_t breakoutId, const QString& name, uint8_t flag)
{
    ObjMsg* msg = newSessionMsg(OP_BREAKOUT_SEND, m_sessionGuid);
    msg->writeU64(userId);
    msg->writeU64(m_roomId);
    msg->writeU64(breakoutId);
    msg->writeString(name);
    msg->writeU8(flag);
    sendRequest(msg);
}

void RoomApi::sendBreakoutEnd(uint8_t scope, uint64_t firstId, uint64_t secondId)
{
    ObjMsg* msg = newSessionMsg(OP_BREAKOUT_END, m_sessionGuid);
    msg->writeU8(scope);
    msg->writeU64(firstId);
    msg->writeU64(secondId);
    sendRequest(msg);
}

void RoomApi::sendBreakoutMessage(uint8_t scope, uint64_t firstId, uint64_t secondId, const QString& text)
{
    ObjMsg* msg = newSessionMsg(OP_BREAKOUT_MESSAGE, m_sessionGuid);
    msg->writeU8(scope);
    msg->writeU64(firstId);
    msg->writeU64(secondId);
    msg->writeString(text);
    sendRequest(msg);
}

void RoomApi::sendBreakoutAllowNav(bool allow)
{
    ObjMsg* msg = newSessionMsg(OP_BREAKOUT_ALLOW_NAV, m_sessionGuid);
    msg->writeU8(allow ? 1 : 0);
    sendRequest(msg);
}

void RoomApi::sendBreakoutAutoAssign()
{
    sendRequest(newSessionMsg(OP_BREAKOUT_AUTO_ASSIGN, m_sessionGuid));
}

void RoomApi::sendBreakoutClosed(uint64_t breakoutId)
{
    ObjMsg* msg = newSessionMsg(OP_BREAKOUT_CLOSED, m_sessionGuid);
    msg->writeU64(breakoutId);
    sendRequest(msg);
}

void RoomApi::sendBreakoutReconnect(uint64_t breakoutId)
{
    auto* msg = new ObjMsg(OP_BREAKOUT_RECONNECT);
    msg->writeU64(m_localUserId);
    msg->writeU64(breakoutId);
    sendRequest(msg);
}

void RoomApi::sendMoveUserToRoom(uint64_t userId, uint64_t toRoomId, const QString& toRoomName, uint8_t value)
{
    auto* msg = new ObjMsg(OP_MOVE_USER_TO_ROOM);
    msg->writeU64(userId);
    msg->writeU64(m_roomId);
    msg->writeU64(toRoomId);
    msg->writeString(toRoomName);
    msg->writeU8(value);
    sendRequest(msg);
}

// Polls, surveys, the shared timer, shared tables, profile items, the task-list step and the content
// notices; with the two fetches that ask the room once per missing item or sub-item list.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "store/recordWire.h"
#include "store/tableRecord.h"

#include <QVariant>

namespace {

constexpr uint16_t kCodeGetItem = 52;
constexpr uint16_t kCodeGetSubItems = 83;
// OP_SURVEY_RESULTS always carries this many counts.
constexpr int kSurveyCounts = 10;

// The session header's sender, the rest of it skipped.
uint64_t readSender(ObjMsg& m)
{
    Guid session;
    m.readGuid(session);
    uint64_t sender = 0;
    m.readU64(sender);
    uint16_t tag = 0;
    m.readU16(tag);
    return sender;
}

void skipSessionHeader(ObjMsg& m)
{
    readSender(m);
}

ObjMsg* contentRequest(uint16_t code, const Guid& id)
{
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(code);
    msg->writeGuid(id);
    return msg;
}

} // namespace

bool variantToBool(const QVariant& value)
{
    if (value.type() == QVariant::Bool)
        return value.toBool();
    return value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool RoomApi::getItem(DBItem& item)
{
    if (!item.itemID.isNotNull())
        return false;
    if (m_cache->getItem(&item))
        return true;
    if (!m_pendingItemRequests.contains(item.itemID)) {
        m_pendingItemRequests.append(item.itemID);
        sendToServer(contentRequest(kCodeGetItem, item.itemID));
    }
    return false;
}

bool RoomApi::getSubItems(const Guid& itemId, QList<DBSubItem*>& subItems)
{
    if (m_itemsWithSubItems.contains(itemId)) {
        m_cache->getSubItems(itemId, subItems);
        return true;
    }
    if (!m_pendingSubItemRequests.contains(itemId)) {
        m_pendingSubItemRequests.append(itemId);
        sendToServer(contentRequest(kCodeGetSubItems, itemId));
    }
    return false;
}

void RoomApi::onGetThumbNailResult(ObjMsg& m)
{
    auto* sub = new DBSubItem();
    if (!RecordWire::whole(sub->read(m), m, "thumbnail")) {
        sub->release();
        return;
    }
    m_cache->addSubItem(sub, true, false);
    QList<DBSubItem*> list;
    list.append(sub);
    onItemReady(sub->itemID, list);
    sub->release();
}

void RoomApi::sendTaskListSync(const Guid& stepId)
{
    auto* msg = new ObjMsg(kOpTaskListSync);
    msg->writeGuid(stepId);
    sendRequest(msg);
}

void RoomApi::onInsertTableHeader(const Guid&, int32_t, TableHeaderRecord* header)
{
    delete header;
}

void RoomApi::rcv_SurveyOrProfileBytes(ObjMsg& m, uint16_t opcode)
{
    skipSessionHeader(m);
    const Guid itemId = readGuid(m);
    const QString text = m.readString();
    uint8_t flag = 0;
    if (opcode == OP_SURVEY_DATA)
        flag = readU8(m);
    uint32_t length = readU32(m);
    const uint8_t* view = nullptr;
    if (length > uint32_t(m.remaining())) {
        VLOG << "Room message " << uint32_t(opcode) << ": length " << length << " exceeds the message";
        length = uint32_t(m.remaining());
    }
    // The callback gets a private copy that is freed after the call.
    QByteArray bytes;
    if (length > 0 && m.readView(int32_t(length), view))
        bytes = QByteArray(reinterpret_cast<const char*>(view), int(length));
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const uint32_t n = uint32_t(bytes.size());
    if (opcode == OP_SURVEY_DATA)
        onSurveyData(itemId, flag, text, n, n ? p : nullptr);
    else if (opcode == OP_OPEN_PROFILE_ITEM)
        onOpenProfileItem(itemId, text, n, n ? p : nullptr);
    else
        onModifyProfileItem(itemId, text, n, n ? p : nullptr);
}

void RoomApi::dispatchPolls(ObjMsg& m)
{
    const uint16_t opcode = m.opcode();
    switch (opcode) {
    case OP_YES_NO_SHOW:
        skipSessionHeader(m);
        onYesNoShow(readU8(m) != 0);
        break;
    case OP_YES_NO: {
        const uint64_t sender = readSender(m);
        onYesNo(sender, readU8(m));
        break;
    }
    case OP_YES_NO_CLEAR:
        onYesNoClear(&m);
        break;
    case OP_SURVEY_DATA:
    case OP_OPEN_PROFILE_ITEM:
    case OP_MODIFY_PROFILE_ITEM:
        rcv_SurveyOrProfileBytes(m, opcode);
        break;
    case OP_SURVEY_START:
        skipSessionHeader(m);
        onSurveyStart(readGuid(m));
        break;
    case OP_SURVEY_STOP:
    case OP_SURVEY_SHARE: {
        skipSessionHeader(m);
        const Guid itemId = readGuid(m);
        const bool flag = readU8(m) != 0;
        if (opcode == OP_SURVEY_STOP)
            onSurveyStop(itemId, flag);
        else
            onSurveyShare(itemId, flag);
        break;
    }
    case OP_SURVEY_CLEAR:
        skipSessionHeader(m);
        onSurveyClear(readGuid(m));
        break;
    case OP_SURVEY_RESULTS: {
        const Guid itemId = readGuid(m);
        const uint32_t v1 = readU32(m);
        const uint32_t v2 = readU32(m);
        QList<uint32_t> counts;
        for (int i = 0; i < kSurveyCounts; ++i)
            counts.append(readU32(m));
        onSurveyResults(itemId, v1, v2, counts);
        break;
    }
    case OP_TIMER_STATE: {
        const Guid itemId = readGuid(m);
        const uint8_t state = readU8(m);
        const QString text1 = m.readString();
        const QString text2 = m.readString();
        int32_t value1 = 0;
        int32_t value2 = 0;
        m.readInt32(value1);
        m.readInt32(value2);
        const bool f1 = readU8(m) != 0;
        const bool f2 = readU8(m) != 0;
        const bool f3 = readU8(m) != 0;
        onTimerState(itemId, state, text1, text2, value1, value2, f1, f2, f3);
        break;
    }
    case OP_INSERT_TABLE_HEADER: {
        const Guid itemId = readGuid(m);
        int32_t position = 0;
        m.readInt32(position);
        auto* header = new TableHeaderRecord();
        if (RecordWire::whole(header->read(m), m, "table header"))
            onInsertTableHeader(itemId, position, header);
        else
            delete header;
        break;
    }
    case OP_MODIY_TABLE_HEADER: {
        const Guid itemId = readGuid(m);
        TableHeaderRecord header;
        if (RecordWire::whole(header.read(m), m, "table header"))
            onModifyTableHeader(itemId, header);
        break;
    }
    case OP_MODIFY_TABLE_ROW: {
        const Guid itemId = readGuid(m);
        TableRowRecord row;
        if (RecordWire::whole(row.readAttributes(m), m, "table row"))
            onModifyTableRow(itemId, row);
        break;
    }
    case OP_CLEAR_TABLE:
        onClearTable(readGuid(m));
        break;
    case OP_UPDATE_TABLE_CELL: {
        const Guid itemId = readGuid(m);
        TableCellRecord cell;
        if (RecordWire::whole(cell.read(m), m, "table cell"))
            onUpdateTableCell(itemId, cell);
        break;
    }
    case OP_CLOSE_PROFILE_ITEM:
        skipSessionHeader(m);
        onCloseProfileItem(readGuid(m));
        break;
    case kOpTaskListSync:
        onTaskListSync(readGuid(m));
        break;
    case OP_CONTENT_ONLINE:
        onContentOnline(readU8(m) != 0);
        break;
    case OP_CONTENT_OPERATION_RESPONSE: {
        readU64(m);
        readU64(m);
        m.readString();
        readU16(m);
        const uint16_t operation = readU16(m);
        const uint16_t result = readU16(m);
        const Guid itemId = readGuid(m);
        const QString text1 = m.readString();
        const QString text2 = m.readString();
        if (result != 0)
            onContentOperationResponse(operation, result, itemId, text1, text2);
        break;
    }
    case OP_SET_STARTUP_CONTENT_ID:
        m_startupContentId = readGuid(m);
        onSetStartupContentId(m_startupContentId);
        break;
    case OP_CONTENT_SIZE_CHANGED: {
        int64_t ignored = 0;
        m.readInt64(ignored);
        break;
    }
    default:
        break;
    }
}

// Feeds a stored table and then arbitrary room messages to the shared table's model, as a table opened
// from the content cache and the room's relayed changes: the first message of the input (roomInput.h's
// form) is the stored table, the rest go through the room protocol's dispatcher to the model. Whatever
// the model holds must store and load again to the same shape, and no item may outlive its cell.
#include "base/objMsg.h"
#include "collabRoom.h"
#include "guiInput.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "roomInput.h"
#include "store/tableRecord.h"
#include "tableChecks.h"
#include "ui/content/tableModel.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const Guid kTable = fuzzroom::id(0x51);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > size_t(kMaxObjMsgBytes / 2))
        return 0;
    fuzzgui::application("tableModel");
    fuzzcollab::CollabRoom room;
    room.model.openTable(kTable, fuzzroom::id(0x52));
    bool first = true;
    fuzzroom::forEachMessage(data, size, [&](ObjMsg* msg) {
        if (first) {
            first = false;
            msg->rewindPayload();
            room.model.load(*msg);
            msg->release();
        } else {
            room.onMessage(msg);
        }
        fuzztable::checkModel(room.model);
    });
    TableModel again(&room, nullptr);
    again.openTable(kTable, fuzzroom::id(0x52));
    QObjMsg stored(room.model.storedForm());
    again.load(stored);
    if (again.rowCount() != room.model.rowCount() || again.columnCount() != room.model.columnCount())
        std::abort();
    return 0;
}

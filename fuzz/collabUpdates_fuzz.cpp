// Feeds arbitrary room messages (roomInput.h's form) through the room protocol's dispatcher to the shared
// notes and the open table, as the room relays other participants' changes: the editing holder's notices,
// the editor's cursor, document and selection, and every table change. The notes view and the table are
// made once and start each input afresh: the notes with nobody holding the editing, the table as the
// content tree makes one. Whatever came, the notes document stays within the bounds a person writes and
// nothing is sent back for it, and the table stays within its limits with its index and items true.
#include "base/objMsg.h"
#include "collabRoom.h"
#include "guiInput.h"
#include "protocol/opcodes.h"
#include "roomInput.h"
#include "store/tableRecord.h"
#include "tableChecks.h"
#include "ui/content/notesWidget.h"
#include "ui/foundation/markupBounds.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

const Guid kTable = fuzzroom::id(0x51);
const Guid kTableData = fuzzroom::id(0x52);
const Guid kNotes = fuzzroom::id(0x61);
const Guid kNotesData = fuzzroom::id(0x62);

// The table a new table item holds: ten columns, forty rows.
const QByteArray& newTable()
{
    static const QByteArray stored = [] {
        TableRecord table;
        for (int32_t c = 1; c <= 10; ++c)
            table.addHeader(c)->m_text = QString::number(c);
        for (int32_t r = 11; r <= 50; ++r)
            table.addRow(r);
        ObjMsg msg(OP_STORED_TABLE);
        table.write(msg);
        msg.finalize();
        return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
    }();
    return stored;
}

void checkNotes(const NotesWidget& notes, const fuzzcollab::CollabRoom& room)
{
    if (notes.editor()->document()->characterCount() > markupbounds::kMaxTextChars + 1)
        std::abort();
    // Received changes are never sent on.
    if (notes.textUpdatePending() || notes.selectionUpdatePending())
        std::abort();
    for (uint16_t opcode : { OP_TEXT_CURSOR_POS, OP_TEXT_NOTES, OP_TEXT_SELECTED })
        if (room.sent.value(opcode) != 0)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > size_t(kMaxObjMsgBytes / 2))
        return 0;
    fuzzgui::application("collabUpdates");
    static auto* room = new fuzzcollab::CollabRoom;
    static NotesWidget* notes = [] {
        auto* made = new NotesWidget(room, nullptr);
        room->notes = made;
        return made;
    }();
    notes->setItem(kNotes, kNotesData);
    notes->applyRemoteText(QByteArray(" "), true);
    notes->releaseEdit();
    room->model.openTable(kTable, kTableData);
    QObjMsg stored(newTable());
    room->model.load(stored);
    room->sent.clear();
    fuzzroom::forEachMessage(data, size, [&](ObjMsg* msg) {
        room->onMessage(msg);
        checkNotes(*notes, *room);
        fuzztable::checkModel(room->model);
    });
    fuzzgui::settle(1);
    checkNotes(*notes, *room);
    return 0;
}

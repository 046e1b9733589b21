// The stage's shared notes: the one notes view, what it sends (the editor's cursor, document and selection
// as the notes messages, a text item turned into notes at its first edit), what the room sends it, who
// holds the editing, and the notes' place among the stage's views.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "ui/content/notesWidget.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomStage.h"
#include "ui/room/videoMail.h"

void RoomStage::buildNotesView()
{
    auto* notes = new NotesWidget(&m_room, &m_room);
    notes->setMinimumHeight(120);
    notes->setLocalNameSource([this] { return m_room.displayName(); });
    notes->hide();
    setView(StageView::Notes, notes);
    connect(notes, &NotesWidget::hideme, this, &RoomStage::onHideTextEdit);
    connect(notes, &NotesWidget::sendTextCursorMoved, this, &RoomStage::onSendTextCursorMoved);
    connect(notes, &NotesWidget::sendTextUpdated, this, &RoomStage::onSendTextUpdated);
    connect(notes, &NotesWidget::sendTextSelected, this, &RoomStage::onSendTextSelected);
    connectPaging(notes);
    registerView({ ItemTypeNotes, ItemTypeTextDocument },
        { [this](const DBItem& item) {
             // The notes show (their text follows with the data); the whiteboard steps aside.
             if (NotesWidget* notes = notesView()) {
                 if (notes->itemId() != item.itemID || notes->dataId() != item.dataID)
                     notes->awaitText();
                 notes->setItem(item.itemID, item.dataID);
                 notes->show();
             }
             clearCentreViewsExcept(view(StageView::Notes));
             m_window.cleanCenterStage();
         },
            [this](const DBItem& item, DBData* data) {
                openNotesItem(item, data, item.type == ItemTypeNotes);
                clearCentreViewsExcept(view(StageView::Notes));
                m_window.cleanCenterStage();
                m_window.finishStageItem();
            },
            [this] { closeNotes(); } });
}

// ---- Opening and closing ----

void RoomStage::openNotesItem(const DBItem& item, const DBData* data, bool rich)
{
    NotesWidget* notes = notesView();
    if (!notes)
        return;
    notes->setItem(item.itemID, item.dataID);
    QByteArray payload;
    if (data && data->blob && data->size > 0)
        payload = QByteArray(reinterpret_cast<const char*>(data->blob), data->size);
    // A stored document beyond the bounds opens empty rather than showing the item shown before.
    if (!notes->applyRemoteText(payload, rich))
        notes->applyRemoteText(QByteArray(), false);
    notes->setDocumentName(item.name);
    notes->show();
}

bool RoomStage::notesMakeWay(const Guid& itemId, int type)
{
    NotesWidget* notes = notesView();
    if (!notes)
        return true;
    if (type == ItemTypeNotes && notes->editOwner() != 0 && itemId == m_room.currentStageContentId())
        return false;
    notes->releaseEdit();
    return true;
}

void RoomStage::closeNotes()
{
    NotesWidget* notes = notesView();
    if (!notes)
        return;
    notes->releaseEdit();
    // Only notes on show close: a hidden view's close would clear whatever the stage shows.
    if (notes->isVisible())
        notes->fileCloseAction()->trigger();
}

void RoomStage::onHideTextEdit()
{
    m_window.cleanCenterStage();
    // An open video message becomes the room's current item again; otherwise none is.
    VideoMail* message = m_room.videoMailDialog();
    m_room.setCurrentContent(message ? message->item().itemID : Guid(), 0, true);
}

void RoomStage::renameNotesOwner(uint64_t userId, const QString& name)
{
    NotesWidget* notes = notesView();
    if (notes && userId != 0 && notes->editOwner() == userId)
        notes->setEditOwner(userId, name);
}

// ---- What the notes send ----

void RoomStage::onSendTextCursorMoved(int position)
{
    NotesWidget* notes = notesView();
    if (!notes)
        return;
    auto* msg = new ObjMsg(OP_TEXT_CURSOR_POS);
    msg->writeGuid(notes->dataId());
    msg->writeU32(uint32_t(position));
    m_room.send(msg, SendFlag::Request, SendStream::None);
}

void RoomStage::onSendTextSelected(int start, int end)
{
    NotesWidget* notes = notesView();
    if (!notes)
        return;
    auto* msg = new ObjMsg(OP_TEXT_SELECTED);
    msg->writeGuid(notes->dataId());
    msg->writeU32(uint32_t(start));
    msg->writeU32(uint32_t(end));
    m_room.send(msg, SendFlag::Request, SendStream::None);
}

void RoomStage::onSendTextUpdated(const QByteArray& payload, int position)
{
    NotesWidget* notes = notesView();
    if (!notes)
        return;
    // A text item becomes rich notes at its first edit.
    DBItem item;
    item.itemID = notes->itemId();
    if (item.itemID.isNotNull() && m_room.getItem(item)
        && (item.type == ItemTypeUploadedFile || item.type == ItemTypeTextDocument)) {
        item.type = ItemTypeNotes;
        item.name.remove(QStringLiteral(".txt"), Qt::CaseInsensitive);
        m_room.modifyItem(item);
    }
    DBData data(notes->dataId(), DataTypeNotes, payload.isEmpty() ? nullptr : payload.constData(), payload.size());
    m_room.cache()->updateData(&data);
    auto* msg = new ObjMsg(OP_TEXT_NOTES);
    msg->writeGuid(notes->dataId());
    msg->writeU32(uint32_t(position));
    msg->writeU32(uint32_t(payload.size()));
    if (!payload.isEmpty())
        msg->writeBytes(payload.constData(), payload.size());
    m_room.send(msg, SendFlag::Request, SendStream::None);
}

// ---- What the room sends ----

void RoomStage::onTextCursorPos(const Guid& dataId, uint32_t position)
{
    if (NotesWidget* notes = notesView())
        notes->receiveCursor(dataId, position);
}

void RoomStage::onTextNotes(const Guid& dataId, const QByteArray& payload, uint32_t position)
{
    if (NotesWidget* notes = notesView())
        notes->receiveText(dataId, payload, position);
}

void RoomStage::onTextSelected(const Guid& dataId, uint32_t start, uint32_t end)
{
    if (NotesWidget* notes = notesView())
        notes->receiveSelection(dataId, start, end);
}

void RoomStage::onTakeNotesEdit(uint64_t userId, const QString& name)
{
    if (NotesWidget* notes = notesView())
        notes->setEditOwner(userId, name);
}

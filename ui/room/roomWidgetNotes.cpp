// The room window's shared notes: the one notes view, what it sends (the editor's cursor, document and
// selection as the notes messages, a text item turned into notes at its first edit), what the room sends
// it, who holds the editing, and the notes' place among the stage's views.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "ui/content/notesWidget.h"
#include "ui/models/roomContent.h"
#include "ui/room/roomWidget.h"
#include "ui/room/videoMail.h"

void RoomWidget::buildNotesView()
{
    auto* notes = new NotesWidget(this, this);
    notes->setMinimumHeight(120);
    notes->setLocalNameSource([this] { return displayName(); });
    notes->hide();
    m_notesWidget = notes;
    connect(notes, &NotesWidget::hideme, this, &RoomWidget::onHideTextEdit);
    connect(notes, &NotesWidget::sendTextCursorMoved, this, &RoomWidget::onSendTextCursorMoved);
    connect(notes, &NotesWidget::sendTextUpdated, this, &RoomWidget::onSendTextUpdated);
    connect(notes, &NotesWidget::sendTextSelected, this, &RoomWidget::onSendTextSelected);
    connect(notes, &NotesWidget::pageLeft, this, &RoomWidget::onPageLeft);
    connect(notes, &NotesWidget::pageRight, this, &RoomWidget::onPageRight);
}

NotesWidget* RoomWidget::notesView() const
{
    return qobject_cast<NotesWidget*>(m_notesWidget.data());
}

// ---- Opening and closing ----

void RoomWidget::openNotesItem(const DBItem& item, const DBData* data, bool rich)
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

bool RoomWidget::notesMakeWay(const Guid& itemId, int type)
{
    NotesWidget* notes = notesView();
    if (!notes)
        return true;
    if (type == kContentTypeNotes && notes->editOwner() != 0 && itemId == currentStageContentId())
        return false;
    notes->releaseEdit();
    return true;
}

void RoomWidget::closeNotes()
{
    NotesWidget* notes = notesView();
    if (!notes)
        return;
    notes->releaseEdit();
    // Only notes on show close: a hidden view's close would clear whatever the stage shows.
    if (notes->isVisible())
        notes->fileCloseAction()->trigger();
}

void RoomWidget::onHideTextEdit()
{
    cleanCenterStage();
    // An open video message becomes the room's current item again; otherwise none is.
    VideoMail* message = videoMailDialog();
    setCurrentContent(message ? message->item().itemID : Guid(), 0, true);
}

void RoomWidget::renameNotesOwner(uint64_t userId, const QString& name)
{
    NotesWidget* notes = notesView();
    if (notes && userId != 0 && notes->editOwner() == userId)
        notes->setEditOwner(userId, name);
}

// ---- What the notes send ----

void RoomWidget::onSendTextCursorMoved(int position)
{
    NotesWidget* notes = notesView();
    if (!notes)
        return;
    auto* msg = new ObjMsg(OP_TEXT_CURSOR_POS);
    msg->writeGuid(notes->dataId());
    msg->writeU32(uint32_t(position));
    send(msg, SendFlag::Request, SendStream::None);
}

void RoomWidget::onSendTextSelected(int start, int end)
{
    NotesWidget* notes = notesView();
    if (!notes)
        return;
    auto* msg = new ObjMsg(OP_TEXT_SELECTED);
    msg->writeGuid(notes->dataId());
    msg->writeU32(uint32_t(start));
    msg->writeU32(uint32_t(end));
    send(msg, SendFlag::Request, SendStream::None);
}

void RoomWidget::onSendTextUpdated(const QByteArray& payload, int position)
{
    NotesWidget* notes = notesView();
    if (!notes)
        return;
    // A text item becomes rich notes at its first edit.
    DBItem item;
    item.itemID = notes->itemId();
    if (item.itemID.isNotNull() && getItem(item)
        && (item.type == kContentTypeDocument || item.type == kContentTypeTextDocument)) {
        item.type = kContentTypeNotes;
        item.name.remove(QStringLiteral(".txt"), Qt::CaseInsensitive);
        modifyItem(item);
    }
    DBData data(notes->dataId(), kNotesDataType, payload.isEmpty() ? nullptr : payload.constData(), payload.size());
    cache()->updateData(&data);
    auto* msg = new ObjMsg(OP_TEXT_NOTES);
    msg->writeGuid(notes->dataId());
    msg->writeU32(uint32_t(position));
    msg->writeU32(uint32_t(payload.size()));
    if (!payload.isEmpty())
        msg->writeBytes(payload.constData(), payload.size());
    send(msg, SendFlag::Request, SendStream::None);
}

// ---- What the room sends ----

void RoomWidget::onTextCursorPos(const Guid& dataId, uint32_t position)
{
    if (NotesWidget* notes = notesView())
        notes->receiveCursor(dataId, position);
}

void RoomWidget::onTextNotes(const Guid& dataId, const QByteArray& payload, uint32_t position)
{
    if (NotesWidget* notes = notesView())
        notes->receiveText(dataId, payload, position);
}

void RoomWidget::onTextSelected(const Guid& dataId, uint32_t start, uint32_t end)
{
    if (NotesWidget* notes = notesView())
        notes->receiveSelection(dataId, start, end);
}

void RoomWidget::onTakeNotesEdit(uint64_t userId, const QString& name)
{
    if (NotesWidget* notes = notesView())
        notes->setEditOwner(userId, name);
}

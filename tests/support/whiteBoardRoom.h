#pragma once
// A recording room that is also a whiteboard's host, for the board's tests: people rows come from a
// small model, the board's own content row is the one a test sets, and the content sub-item messages
// the board sent are decoded back. Storage checks and the erase-all question keep the host's own
// behaviour; a test that needs them answered overrides them.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/dbItem.h"
#include "support/recordingRoomApi.h"
#include "ui/foundation/foundationResources.h"
#include "ui/sharing/whiteBoardHost.h"

#include <QList>
#include <QPixmap>
#include <QStandardItem>
#include <QStandardItemModel>
#include <vector>

namespace testsupport {

// The content codes of the board's sub-item requests.
constexpr uint16_t kBoardAddSubItem = 86;
constexpr uint16_t kBoardModifySubItem = 92;
constexpr uint16_t kBoardAddSubItemAndData = 96;

inline Guid filledGuid(uint8_t b)
{
    Guid g;
    for (uint8_t& x : g.bytes)
        x = b;
    return g;
}

class WhiteBoardRoom : public RecordingRoomApi, public WhiteBoardHost {
public:
    WhiteBoardRoom()
        : RecordingRoomApi(1000)
    {
        initFoundationResources();
        setRoomIdForTest(77);
    }

    RoomApi* boardRoom() override { return this; }
    QStandardItem* boardContentRow(const Guid& itemId) override { return itemId == board ? contentRow : nullptr; }
    QStandardItem* boardUserRow(uint64_t userId) override
    {
        for (int i = 0; i < people.rowCount(); ++i)
            if (people.item(i)->data(kUserIdRole).toULongLong() == userId)
                return people.item(i);
        return nullptr;
    }
    bool boardIsBookmarked(const Guid&) override { return false; }
    void boardUpdateItemIcon(QStandardItem*, const Guid&) override { }
    void boardSetStartPageIcon(QStandardItem*) override { }
    void onWhiteBoardAnnotationAdded() override { ++added; }
    void onThumbnailChanged(const QPixmap& thumbnail, const Guid&) override { thumbnails.append(thumbnail); }

    // A row of the people list; returned so a test can give it a face.
    QStandardItem* addPerson(uint64_t id, const QString& name)
    {
        auto* row = new QStandardItem(name);
        row->setData(QVariant::fromValue<qulonglong>(id), kUserIdRole);
        people.appendRow(row);
        return row;
    }

    // A content sub-item message of one code, decoded: the sub-item, the data an add with data carries,
    // the save flag of a change and the message's send flag.
    struct Sent {
        uint16_t code = 0;
        DBSubItem sub;
        DBData data;
        bool save = false;
        uint8_t flag = 0;
    };
    std::vector<Sent> subItems(uint16_t code) const
    {
        std::vector<Sent> out;
        for (const SentRoomMessage& m : sent) {
            if (m.opcode != OP_CONTENT)
                continue;
            ObjMsg msg(reinterpret_cast<const uint8_t*>(m.bytes.constData()), int32_t(m.bytes.size()));
            msg.rewindPayload();
            uint16_t c = 0;
            msg.readU16(c);
            if (c != code)
                continue;
            Sent s;
            s.code = c;
            s.flag = m.flag;
            s.sub.read(msg);
            if (c == kBoardAddSubItemAndData) {
                s.data.read(msg);
            } else if (c == kBoardModifySubItem) {
                uint8_t save = 0;
                msg.readU8(save);
                s.save = save != 0;
            }
            out.push_back(s);
        }
        return out;
    }
    std::vector<Sent> ofType(uint16_t code, uint16_t type) const
    {
        std::vector<Sent> out;
        for (const Sent& s : subItems(code))
            if (s.sub.type == type)
                out.push_back(s);
        return out;
    }
    // The content messages of a code, by the id that follows the code.
    QList<Guid> contentIds(uint16_t code) const
    {
        QList<Guid> ids;
        for (const SentRoomMessage& m : sent) {
            if (m.opcode != OP_CONTENT)
                continue;
            ObjMsg msg(reinterpret_cast<const uint8_t*>(m.bytes.constData()), int32_t(m.bytes.size()));
            msg.rewindPayload();
            uint16_t c = 0;
            msg.readU16(c);
            Guid id;
            msg.readGuid(id);
            if (c == code)
                ids << id;
        }
        return ids;
    }
    int count(uint16_t opcode) const
    {
        int n = 0;
        for (const SentRoomMessage& m : sent)
            n += m.opcode == opcode ? 1 : 0;
        return n;
    }

    // The people model's role holding a row's user id.
    static constexpr int kUserIdRole = 257;

    Guid board = filledGuid(0x40);
    QStandardItemModel people;
    QStandardItem* contentRow = nullptr;
    int added = 0;
    QList<QPixmap> thumbnails;
};

// An annotation sub-item's body read back, with the sub-item's ids.
inline Annotation decodedAnnotation(const DBSubItem& sub)
{
    Annotation a;
    RoomApi::readAnnotationBody(sub.blob, sub.size, a);
    a.id = sub.subitemID;
    a.dataId = sub.dataID;
    return a;
}

} // namespace testsupport

#pragma once
// The room model's areas under test without a room session: a recording room protocol that forwards
// the callbacks the room model forwards, to a people area and a content area of its own, and records
// what the areas notify. Fed with hand-built server messages (receive, PayloadWriter).
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/dbItem.h"
#include "support/msgBytes.h"
#include "support/recordingRoomApi.h"
#include "ui/foundation/foundationResources.h"
#include "ui/models/roomContent.h"
#include "ui/models/roomModelNotify.h"
#include "ui/models/roomPeople.h"

#include <QStandardItem>
#include <QStringList>
#include <functional>

namespace roomtest {

constexpr uint64_t kOwnId = 1000;
constexpr uint64_t kRoomId = 77001;

class AreaRoom : public RecordingRoomApi, public RoomModelNotify {
public:
    AreaRoom()
        : RecordingRoomApi(kOwnId)
        , people(*this, *this)
        , content(*this, *this)
    {
        initFoundationResources();
        setRoomIdForTest(kRoomId);
        people.createAudienceModel();
    }

    // Content permission 1 (the content panel) held or not: one permission byte.
    void setContentPermission(bool on) { setOwnPermissionBytes(1, on ? kPermissionOne : kNoPermission); }
    void setStartupContentForTest(const Guid& id) { m_startupContentId = id; }
    void setKindForTest(int kind) { setSessionKind(kind); }

    // ---- Forwarded callbacks ----
    void addUser(uint64_t userId, const QString& name, const QString& email, int platform, const QString& version,
        const QString& language, const QString& timeZone, int role, uint8_t count, const uint8_t* bytes,
        int clientType) override
    {
        RecordingRoomApi::addUser(
            userId, name, email, platform, version, language, timeZone, role, count, bytes, clientType);
        people.addUser(userId, name, email, platform, version, language, timeZone, role, clientType);
    }
    bool removeUser(uint64_t userId) override
    {
        const bool known = RecordingRoomApi::removeUser(userId);
        people.removeUser(userId);
        return known;
    }
    UserRecord* setUserClientType(uint64_t userId, int clientType) override
    {
        UserRecord* user = RecordingRoomApi::setUserClientType(userId, clientType);
        people.setUserClientType(userId, clientType);
        return user;
    }
    void onUserCodecs(uint64_t userId, const QList<uint16_t>& codecs) override
    {
        RecordingRoomApi::onUserCodecs(userId, codecs);
        people.onUserCodecs(userId, codecs);
    }
    void onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems) override
    {
        content.onItemReady(itemId, subItems);
    }
    void onDataDownloaded(DBData* data) override { content.onDataDownloaded(data); }
    void onAddContentItem(const DBItem& item) override { content.onAddContentItem(item); }
    void onContentTreeChanged() override { content.onContentTreeChanged(); }
    void onItemRemoved(const Guid& itemId) override { content.onItemRemoved(itemId); }
    void onItemModified(const DBItem& item, bool refresh) override { content.onItemModified(item, refresh); }
    void onContentTreeReset(bool treeFollows) override
    {
        RecordingRoomApi::onContentTreeReset(treeFollows);
        content.onContentTreeReset(treeFollows);
    }
    void onSetStartupContentId(const Guid& id) override
    {
        note(QStringLiteral("onSetStartupContentId ") + id.toQString());
    }

    // ---- Notifications ----
    void reloadContentTree() override
    {
        note(QStringLiteral("reloadContentTree"));
        content.reloadContentTree();
    }
    void requestThumbnails() override { note(QStringLiteral("requestThumbnails")); }
    Guid currentStageContentId() override { return stageId; }
    void refreshContentTree() override { note(QStringLiteral("refreshContentTree")); }
    void refreshContentTreeItems() override { note(QStringLiteral("refreshContentTreeItems")); }
    void onProfileItemDeleted(const Guid& id) override
    {
        note(QStringLiteral("onProfileItemDeleted ") + id.toQString());
    }
    void onSurveyItemDeleted(const Guid& id) override { note(QStringLiteral("onSurveyItemDeleted ") + id.toQString()); }
    void onTimerItemDeleted(const Guid& id) override { note(QStringLiteral("onTimerItemDeleted ") + id.toQString()); }
    void onContentItemRemoved(const Guid& id) override
    {
        note(QStringLiteral("onContentItemRemoved ") + id.toQString());
    }
    void delaySetItem(const Guid& id) override
    {
        note(QStringLiteral("delaySetItem ") + id.toQString());
        setCurrentContent(id, 0, true);
    }
    void onHandsUpChanged() override { note(QStringLiteral("onHandsUpChanged")); }
    void onPollResult(int yes, int no, int people) override
    {
        note(QStringLiteral("onPollResult %1 %2 %3").arg(yes).arg(no).arg(people));
    }
    void onParticipantPermissionsChanged() override { note(QStringLiteral("onParticipantPermissionsChanged")); }
    void applyPermissions() override { note(QStringLiteral("applyPermissions")); }

    int notes(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : notified)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    RoomPeople people;
    RoomContent content;
    QStringList notified;
    Guid stageId;

private:
    void note(const QString& line) { notified << line; }
    static constexpr uint8_t kPermissionOneByte[1] = { 0x40 };
    static constexpr uint8_t kNoPermissionByte[1] = { 0x00 };
    const uint8_t* const kPermissionOne = kPermissionOneByte;
    const uint8_t* const kNoPermission = kNoPermissionByte;
};

// While it lives, categorised log messages (qCCritical and the like) reach the log line sink too.
class CategoryLogs {
public:
    CategoryLogs()
        : m_previous(qInstallMessageHandler(logMessageHandler))
    {
    }
    ~CategoryLogs() { qInstallMessageHandler(m_previous); }
    CategoryLogs(const CategoryLogs&) = delete;
    CategoryLogs& operator=(const CategoryLogs&) = delete;

private:
    QtMessageHandler m_previous;
};

// ---- People messages ----

struct Person {
    uint64_t id = 0;
    QString name;
    int role = 0;
    QString email = QStringLiteral("");
    uint8_t platform = 14;
};

// OP_ES_ROOM_ADD_USER listing the people.
inline QByteArray peopleList(const QList<Person>& people)
{
    PayloadWriter w;
    w.u32(uint32_t(people.size()));
    for (const Person& p : people) {
        w.u64(p.id).str(p.name).str(p.email).u64(0).u8(p.platform).str(QStringLiteral("12.13.0.0749"));
        w.str(QStringLiteral("en")).str(QStringLiteral("Europe/Berlin")).u8(uint8_t(p.role)).u8(1).u8(0x80);
    }
    return w;
}

inline void enter(AreaRoom& room, const QList<Person>& people)
{
    room.receive(OP_ES_ROOM_ADD_USER, peopleList(people));
}

inline QStringList shownNames(const QStandardItemModel* model)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->item(r, 0)->text();
    return out;
}

// ---- Content messages ----

inline Guid idOf(int n)
{
    Guid g;
    g.bytes[0] = 0xC0;
    g.bytes[14] = uint8_t(n >> 8);
    g.bytes[15] = uint8_t(n);
    return g;
}

inline DBItem item(int id, const QString& name, int type, int parent = 0, int sort = 0, int dataId = 0)
{
    return DBItem(idOf(id), kRoomId, parent ? idOf(parent) : Guid(), dataId ? idOf(dataId) : Guid(), uint16_t(sort),
        name, uint16_t(type), 100, 20);
}

// OP_CONTENT with a content code and items.
inline QByteArray contentPayload(uint16_t code, const QList<DBItem>& items, bool counted)
{
    ObjMsg out(OP_CONTENT);
    out.writeU16(code);
    if (counted)
        out.writeU32(uint32_t(items.size()));
    for (const DBItem& i : items)
        i.write(out);
    out.finalize();
    return testsupport::payloadBytes(out);
}

inline void tree(AreaRoom& room, const QList<DBItem>& items)
{
    room.receive(OP_CONTENT, contentPayload(131, items, true));
}

inline void added(AreaRoom& room, const DBItem& i)
{
    room.receive(OP_CONTENT, contentPayload(104, { i }, false));
}

inline void modified(AreaRoom& room, const DBItem& i)
{
    room.receive(OP_CONTENT, contentPayload(110, { i }, false));
}

inline void deleted(AreaRoom& room, int id)
{
    ObjMsg out(OP_CONTENT);
    out.writeU16(107);
    out.writeGuid(idOf(id));
    out.finalize();
    room.receive(OP_CONTENT, testsupport::payloadBytes(out));
}

// The names of a row's children (the top level for null), in order.
inline QStringList childNames(const QStandardItemModel* model, const QStandardItem* parent = nullptr)
{
    const QStandardItem* p = parent ? parent : model->invisibleRootItem();
    QStringList out;
    for (int r = 0; r < p->rowCount(); ++r)
        out << p->child(r)->text();
    return out;
}

// Every row of the model, depth first.
inline int rowsBelow(const QStandardItem* p)
{
    int n = 0;
    for (int r = 0; r < p->rowCount(); ++r)
        n += 1 + rowsBelow(p->child(r));
    return n;
}

} // namespace roomtest

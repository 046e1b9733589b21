#pragma once
// A room window for the recording tests: what it sends to the room is decoded, the audio recording
// flags, keep-alives, exits and uploads are recorded, the local recorder is a receiver that records
// what it gets, and the recording clock is driven by hand.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "roomWidgetAvSupport.h"
#include "support/testReceiver.h"
#include "ui/content/contentImport.h"
#include "ui/room/recordToolBar.h"
#include "ui/room/roomSharing.h"
#include "ui/sip/sipBridgeButton.h"

#include <QMap>
#include <QStringList>

namespace rectest {

// One OP_RECORDING as sent.
struct RecordingMsg {
    uint32_t action = 0;
    uint64_t userId = 0;
    QString name;
    uint64_t roomId = 0;
    QString recordingName;
    uint16_t flag = 0;
    QMap<QString, QString> properties;
};

struct Import {
    QStringList paths;
    Guid parent;
    int sortIndex = 0;
};

struct TestImporter : QWidget, ContentImporter {
    void importFiles(const QStringList& paths, const Guid& parent, int sortIndex) override
    {
        imports.append({ paths, parent, sortIndex });
    }
    QList<Import> imports;
};

class RecRoom : public AvRoom {
public:
    RecRoom(RoomWindowHost* host, MgrModel* model)
        : AvRoom(SessionKindOrdinary, host, model)
    {
    }
    ~RecRoom() override
    {
        // The window's own end would stop a recorder it still holds.
        detachFromEngine();
    }

    void send(ObjMsg* msg, SendFlag flag, SendStream stream) override
    {
        if (msg && msg->opcode() == OP_RECORDING) {
            msg->rewindPayload();
            RecordingMsg r;
            msg->readU32(r.action);
            msg->readU64(r.userId);
            r.name = msg->readString();
            msg->readU64(r.roomId);
            r.recordingName = msg->readString();
            msg->readU16(r.flag);
            uint16_t count = 0;
            if (msg->remaining() >= 2 && msg->readU16(count))
                for (uint16_t i = 0; i < count; ++i) {
                    const QString key = msg->readString();
                    r.properties.insert(key, msg->readString());
                }
            recordings << r;
        }
        AvRoom::send(msg, flag, stream);
    }
    QList<uint32_t> actions() const
    {
        QList<uint32_t> list;
        for (const RecordingMsg& r : recordings)
            list << r.action;
        return list;
    }

    void setAudioRecordingFlags(bool recording, bool postMicrophone) override
    {
        audioFlags << qMakePair(recording, postMicrophone);
    }
    void sendRecordingKeepAlive() override { ++keepAlives; }
    void exitRoom() override { ++exits; }
    ContentImporter* contentImporter() const override { return importer; }
    QWidget* recordingMainArea() const override { return mainArea ? mainArea : AvRoom::recordingMainArea(); }
    QPoint recordingCursorPos() const override { return cursor; }
    bool tileHasAnnotations(MediaWidget* tile) const override { return annotated; }
    VMsgReceiver* makeRecorder(const QString& folder) override
    {
        recorderFolder = folder;
        auto* r = new TestReceiver;
        r->addRef(); // the test's own reference
        madeRecorders << r;
        return r;
    }
    TestReceiver* lastRecorder() const { return madeRecorders.isEmpty() ? nullptr : madeRecorders.last(); }
    bool roomConnected() const override { return connected; }
    void grant(std::initializer_list<RoomPermission> ids)
    {
        QByteArray bytes(32, '\0');
        for (RoomPermission permission : ids) {
            const int id = int(permission);
            bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
        }
        setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }

    QList<RecordingMsg> recordings;
    QList<QPair<bool, bool>> audioFlags;
    int keepAlives = 0;
    int exits = 0;
    TestImporter* importer = nullptr;
    QWidget* mainArea = nullptr;
    QPoint cursor;
    bool annotated = false;
    bool connected = true;
    QString recorderFolder;
    QList<TestReceiver*> madeRecorders;
};

// The codes the recorder got, in order.
inline QList<int32_t> codesOf(TestReceiver* r)
{
    QList<int32_t> codes;
    if (r)
        for (const ReceivedMsg& m : r->messages())
            codes << m.code;
    return codes;
}

} // namespace rectest

// Names and texts from other participants and the server reach the room window's labels, tool tips and
// dialogs as text: a table over the places, each fed the text as the room protocol delivers it.
#include "callsSupport.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/markupProbe.h"
#include "ui/content/fileTransferDlg.h"
#include "ui/foundation/toast.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/avRemoteControl.h"
#include "ui/room/recordWindow.h"
#include "ui/room/roomFileTransfer.h"
#include "ui/room/roomKeys.h"
#include "ui/room/roomRecording.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace calltest;

namespace {

constexpr uint32_t kRecordingStatus = 1;

// The newest visible top-level window of the type.
template<class T> T* shownWindow()
{
    T* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (T* t = qobject_cast<T*>(w); t && t->isVisible())
            found = t;
    return found;
}

constexpr uint16_t kOfferedTransfer = 40;

struct RoomSink {
    const char* name;
    int kind;
    // Delivers the text into the room; returns the window or label that shows it and whether it is a tool
    // tip's owner rather than the holder of the text.
    std::function<QWidget*(CallRoom&, const QString&)> show;
    bool toolTip = false;
    // The text is a file's name, which holds no "/".
    bool fileName = false;
};

// The dialog of a transfer the user offers to the partner named by the text, its offer sent.
FileTransferDlg* offeredTo(CallRoom& room, const QString& name)
{
    room.addPerson(kPartnerId, name);
    room.startSendingFiles(kPartnerId, { QStringLiteral("minutes.txt") }, false);
    room.fileTransfer().sendPendingFiles();
    FileTransferDlg* dialog = room.fileTransfer().dialogs().value(0);
    if (dialog)
        QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    return dialog;
}

// The dialog of the partner's offer of the files.
FileTransferDlg* offeredBy(CallRoom& room, const QString& name, const QStringList& files)
{
    room.grant({ RoomPermission::ReceiveFiles });
    room.addPerson(kPartnerId, name);
    room.deliver(OP_FILETRANSFER_OFFER, [&](ObjMsg& m) {
        m.writeU64(kPartnerId);
        m.writeU64(kOwnId);
        m.writeUShort(kOfferedTransfer);
        m.writeInt64(5);
        m.writeU32(uint32_t(files.size()));
        for (const QString& f : files)
            m.writeString(f);
    });
    return room.fileTransfer().dialogs().value(0);
}

const RoomSink kRoomSinks[] = {
    { "room message", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.onSetRoomStatusMsg(t);
            return RoomWidgetTestAccess(&room).statusMessageLabel();
        } },
    { "room message's tool tip", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.onSetRoomStatusMsg(t);
            return static_cast<QWidget*>(RoomWidgetTestAccess(&room).statusMessageLabel());
        },
        true },
    { "room title", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.setRoomTitle(t, QStringLiteral("Palvek"));
            return RoomWidgetTestAccess(&room).titleLabel();
        } },
    { "quick key", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.roomKeys().setQuickKeyLabel(t);
            return RoomWidgetTestAccess(&room).quickKeyLabel();
        } },
    { "incoming call", SessionKindPrivateCall,
        [](CallRoom& room, const QString& t) {
            room.addPerson(kPartnerId, t);
            room.onUserEntered(kPartnerId);
            room.request(kPartnerId);
            return static_cast<QWidget*>(shownWindow<VoipHandshakeResponseDialog>());
        } },
    { "consent question", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.addPerson(kPartnerId, t);
            room.onRequestSystemInfo(kPartnerId);
            return static_cast<QWidget*>(shownWindow<VYesNoDialog>());
        } },
    { "ejection notice", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.addPerson(kPartnerId, t);
            room.onEject(kOwnId, kPartnerId);
            return static_cast<QWidget*>(shownWindow<VDialog>());
        } },
    { "recording stopped by", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.addPerson(kPartnerId, t);
            room.onRecordingStopped(kPartnerId);
            return static_cast<QWidget*>(shownWindow<VDialog>());
        } },
    { "recording indicator's tool tip", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.addPerson(kPartnerId, t);
            room.onRecordingStatus(kRecordingStatus, kPartnerId, t, false);
            return static_cast<QWidget*>(room.recording().recordingIndicator());
        },
        true },
    { "record window", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            auto* window = new RecordWindow(&room);
            window->setText(t);
            window->show();
            return window;
        } },
    { "remote control wait dialog", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            auto* dialog = new WaitDialog(&room);
            dialog->setTextAndMode(t, false);
            dialog->show();
            return dialog;
        } },
    { "file transfer: waiting for the receiver", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            FileTransferDlg* dialog = offeredTo(room, t);
            return dialog ? static_cast<QWidget*>(dialog->statusLabel()) : nullptr;
        } },
    { "file transfer: declined", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            FileTransferDlg* dialog = offeredTo(room, t);
            if (!dialog)
                return static_cast<QWidget*>(nullptr);
            room.deliver(OP_FILETRANSFER_REJECT, [&](ObjMsg& m) {
                m.writeU64(kOwnId);
                m.writeU64(kPartnerId);
                m.writeUShort(dialog->transferId());
            });
            return static_cast<QWidget*>(dialog->countLabel());
        } },
    { "file transfer: the offer", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            return static_cast<QWidget*>(offeredBy(room, t, { QStringLiteral("minutes.txt") }));
        } },
    { "file transfer: the file coming in", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            FileTransferDlg* dialog = offeredBy(room, QStringLiteral("Bea"), { t });
            if (!dialog)
                return static_cast<QWidget*>(nullptr);
            dialog->onDirectory(QDir::currentPath());
            room.deliver(OP_FILETRANSFER_BEGIN, [&](ObjMsg& m) {
                m.writeU64(kPartnerId);
                m.writeU64(kOwnId);
                m.writeUShort(kOfferedTransfer);
                m.writeString(t);
                m.writeInt64(5);
            });
            return static_cast<QWidget*>(dialog->statusLabel());
        },
        false, true },
    { "notice toast", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.showToast(t, t, t, QPixmap(), 60000);
            return static_cast<QWidget*>(shownWindow<Toast>());
        } },
};

class RoomShownText : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        ASSERT_TRUE(probe.ready());
    }
    void TearDown() override { closeAll(); }
    static void closeAll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BaseDialog*>(w) || qobject_cast<Toast*>(w))
                delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<CallRoom> makeRoom(int kind)
    {
        auto room = std::make_unique<CallRoom>(kind, &host, &model);
        model.setContacts({ { kPartnerId, QStringLiteral("Bea") } });
        room->grant({ RoomPermission::Invite, RoomPermission::Camera, RoomPermission::Speaker,
            RoomPermission::Microphone, RoomPermission::AudioCallsAndVideoMail, RoomPermission::AudioCalls });
        room->addPerson(kOwnId, QStringLiteral("Ann"));
        room->applyPermissions();
        room->show();
        return room;
    }

    MarkupProbe probe;
    RecordingRoomHost host;
    CallModel model;
};

TEST_F(RoomShownText, EveryPlaceShowsMarkupAsText)
{
    for (const RoomSink& sink : kRoomSinks) {
        for (const QString& text : probe.texts()) {
            if (sink.fileName && text.contains(QLatin1Char('/')))
                continue;
            probe.pictureOpened();
            std::unique_ptr<CallRoom> room = makeRoom(sink.kind);
            QWidget* shown = sink.show(*room, text);
            ASSERT_NE(shown, nullptr) << sink.name;
            if (sink.toolTip) {
                EXPECT_TRUE(probe.labelShowsAsText(MarkupProbe::shownToolTip(shown), text)) << sink.name;
            } else {
                EXPECT_TRUE(probe.showsAsText(shown, text)) << sink.name << " with " << text.toStdString();
            }
            closeAll();
            room.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

} // namespace

/*
 * Feeds hand-built remote-control, clipboard, file-transfer and device-control messages to
 * MediaRoomApi::receive and checks which callbacks come out, with which arguments. Payloads are
 * put together with PayloadWriter in wire order, so a chain of calls also describes the message
 * layout. MediaRoomApi records callbacks as text in calls, which must be cleared, or the object
 * made anew, before the next message is judged. The last test keeps four sample messages in step
 * with the fuzz corpus on disk; it reuses chunk and av, so changing a builder also changes what
 * those files must hold.
 */
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "support/logCapture.h"
#include "support/mediaRoomApi.h"
#include "support/qtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr uint64_t kLocal = 1000;
constexpr uint64_t kRoom = 77;

// Common start of the session messages: 16 guid bytes, 8 of sender and 2 of zero, 26 in all. The
// callbacks report the sender first, as in "onPressState 5 1".
PayloadWriter header(uint64_t sender)
{
    PayloadWriter w;
    w.guid(Guid()).u64(sender).u16(0);
    return w;
}

// Start of the device-control messages. The defaults satisfy both filters, local user and current
// room, so a case that expects a drop changes one argument or both. 42 comes back as the
// callbacks' first argument.
PayloadWriter av(uint64_t target = kLocal, uint64_t room = kRoom)
{
    PayloadWriter w;
    w.u64(42).u64(target).u64(room);
    return w;
}

TEST(RoomApiRemote, MessagesReachTheirCallbacks)
{
    // In the control messages the second id, 6, is not the local user 1000 and the callbacks still
    // come: those readers do not filter by target, while the device-control ones do. The camera
    // case sends 2 and expects 1, since a nonzero flag byte counts as on.
    const struct {
        uint16_t opcode;
        QByteArray payload;
        QStringList calls;
    } cases[] = {
        // Give-control: the giver alone, with the receiver, and with a cancel byte of 0 or 1.
        { OP_GIVE_CONTROL, PayloadWriter().u64(5), { "onGiveControl 5" } },
        { OP_GIVE_CONTROL, PayloadWriter().u64(5).u64(6), { "onGiveControl 5" } },
        { OP_GIVE_CONTROL, PayloadWriter().u64(5).u64(6).u8(0), { "onGiveControl 5" } },
        { OP_GIVE_CONTROL, PayloadWriter().u64(5).u64(6).u8(1), { "onGiveControlCancelled 5" } },
        { OP_TAKE_CONTROL, PayloadWriter().u64(5).u64(6).u8(3), { "onTakeControl 5 1" } },
        { OP_RELEASE_CONTROL, PayloadWriter().u64(5).u64(6), { "onReleaseControl 5 1" } },
        { OP_REQUEST_REMOTE_CONTROL, PayloadWriter().u64(5).u64(6), { "onRequestRemoteControl 5" } },
        { OP_REQUEST_REMOTE_CONTROL_RESP, PayloadWriter().u64(5).u64(6).u8(0), { "onRequestRemoteControlResp 5 0" } },
        { kOpRequestShareScreen, PayloadWriter().u64(5).u64(6), { "onRequestShareScreen 5" } },
        { kOpRequestShareScreenDeclined, PayloadWriter().u64(5).u64(6).u8(1), { "onRequestShareScreenDeclined 5 1" } },
        { OP_VESSRA_PRESS_STATE, header(5).u8(1), { "onPressState 5 1" } },
        { OP_SEND_LOCAL_CLIPBOARD, header(5).u64(kLocal).str("copied"), { "onRemoteClipboard 5 1000 copied" } },
        // Meant for somebody else: the requester goes up as it came, for the window to judge.
        { OP_SEND_LOCAL_CLIPBOARD, header(5).u64(7).str("copied"), { "onRemoteClipboard 5 7 copied" } },
        { OP_REQUEST_SYSTEM_INFO_DENIED, QByteArray(), { "onRequestSystemInfoDenied" } },
        { 31345, PayloadWriter().str("x").u64(0).u64(5).str("a").str("b").u16(6).str("c").str("d"),
            { "onSupportAgentRequest 5 a b 6 [c] [d]" } },
        // Other kinds carry no third and fourth text; what follows is not read.
        { 31345, PayloadWriter().str("x").u64(0).u64(5).str("a").str("b").u16(5).str("c").str("d"),
            { "onSupportAgentRequest 5 a b 5 [] []" } },
        { OP_FILETRANSFER_ACCEPT, PayloadWriter().u64(5).u64(kLocal).u16(11), { "onFileTransferAccept 5 1000 11" } },
        { OP_FILETRANSFER_REJECT, PayloadWriter().u64(5).u64(kLocal).u16(11), { "onFileTransferReject 5 1000 11" } },
        { OP_FILETRANSFER_CANCEL, PayloadWriter().u64(5).u64(kLocal).u16(11), { "onFileTransferCancel 5 1000 11" } },
        // The peer's file name is passed on as it came, marked untrusted by its type.
        { OP_FILETRANSFER_BEGIN,
            PayloadWriter().u64(5).u64(kLocal).u16(11).str("../../.bashrc").u64(uint64_t(int64_t(1) << 40)),
            { "onFileTransferBegin 5 1000 11 ../../.bashrc 1099511627776" } },
        // Remote device control for this room and the local user.
        { 31281, av(), { "onAvRemoteStart 42" } },
        { 31282, av().u8(1), { "onAvRemoteStarted 42 1" } },
        { 31283, av(), { "onAvRemoteControlResponse 42" } },
        { 31285, av().u8(1), { "onAvRemoteEnableMic 42 1" } },
        { 31286, av().u8(0), { "onAvRemoteEnableSpeaker 42 0" } },
        { 31287, av().u8(2), { "onAvRemoteEnableCamera 42 1" } },
        { 31293, av().u8(1), { "onAvRemoteEnableLight 42 1" } },
        { 31288, av().u32(70), { "onAvRemoteMicVolume 42 70" } },
        { 31289, av().u32(80), { "onAvRemoteSpeakerVolume 42 80" } },
        { 31290, av().u32(3), { "onAvRemoteCameraZoom 42 3" } },
        { 31291, av().u32(1280).u32(720), { "onAvRemoteResolution 42 1280 720" } },
        { 31292, av(), { "onAvRemoteGetSettings 42" } },
        { 31294, av(), { "onAvRemoteSnap 42" } },
        // For another room or another target: dropped.
        { 31288, av(kLocal, kRoom + 1).u32(70), {} },
        { 31285, av(kLocal + 1).u8(1), {} },
        { 31281, av(kLocal + 1, kRoom + 1), {} },
    };
    for (const auto& c : cases) {
        // A new object per case keeps calls from adding up. The room id must be in place before
        // receive, as device-control messages are compared with it.
        MediaRoomApi api(kLocal);
        api.setRoomIdForTest(kRoom);
        api.receive(c.opcode, c.payload);
        EXPECT_EQ(api.calls, c.calls) << c.opcode;
        // Dropping a message for another room or target also counts as handling it, so the
        // fallback callback stays out in those cases too.
        EXPECT_FALSE(api.called("onUnhandledMessage")) << c.opcode;
    }
}

TEST(RoomApiRemote, ClipboardAndSystemInfoAnswerOnlyTheAddressedUser)
{
    // The casts give both elements one type, without which the list in the loop could not be
    // deduced.
    for (uint16_t opcode : { uint16_t(OP_GET_REMOTE_CLIPBOARD), uint16_t(OP_REQUEST_SYSTEM_INFO) }) {
        const QString name = opcode == OP_GET_REMOTE_CLIPBOARD ? "onGetRemoteClipboard 5" : "onRequestSystemInfo 5";
        MediaRoomApi api(kLocal);
        api.receive(opcode, header(5).u64(kLocal));
        EXPECT_EQ(api.calls, QStringList { name });
        api.clearRecords();
        // One id off the local user is enough for silence, unlike the clipboard text in the test
        // above, which goes up whoever it is for.
        api.receive(opcode, header(5).u64(kLocal + 1));
        EXPECT_TRUE(api.calls.isEmpty()) << opcode;
        // No target follows the 26 header bytes, and this too must give no callback.
        api.receive(opcode, header(5));
        EXPECT_TRUE(api.calls.isEmpty()) << opcode;
    }
}

// declared is the length written in the message and actual the number of bytes that follow, kept
// apart so that a test can make them disagree.
QByteArray chunk(uint16_t declared, int actual)
{
    PayloadWriter w;
    w.u64(5).u64(kLocal).u16(11).u16(declared);
    QByteArray data(actual, '\0');
    for (int i = 0; i < actual; ++i)
        data[i] = char(i);
    w.bytes(data);
    return w;
}

TEST(RoomApiRemote, FileChunksArePassedWholeOrNotAtAll)
{
    {
        MediaRoomApi api(kLocal);
        api.receive(OP_FILETRANSFER, chunk(40, 40));
        EXPECT_EQ(api.calls, QStringList { "onFileTransferData 5 1000 11 40" });
        // The fixed part is 8 + 8 + 2 + 2 = 20 bytes, so mid(20) is the data alone.
        EXPECT_EQ(api.lastChunk, chunk(40, 40).mid(20));
    }
    {
        MediaRoomApi api(kLocal);
        // A declared length of 0 is valid and still reported, with a null pointer; a receiver must
        // go by the length before it touches the data.
        api.receive(OP_FILETRANSFER, chunk(0, 0));
        EXPECT_EQ(api.calls, QStringList { "onFileTransferData 5 1000 11 0" });
        EXPECT_TRUE(api.chunkWasNull);
    }
    // 100 and 65535 announce more than is there. 32768 is refused with all its bytes present, so
    // the length has an upper bound besides the check against the data.
    const struct {
        uint16_t declared;
        int actual;
    } bad[] = { { 100, 40 }, { 32768, 32768 }, { 65535, 10 } };
    for (const auto& c : bad) {
        testsupport::LogCapture log;
        MediaRoomApi api(kLocal);
        api.receive(OP_FILETRANSFER, chunk(c.declared, c.actual));
        EXPECT_TRUE(api.calls.isEmpty()) << c.declared;
        // The log line names the declared length, 100 in the first case, not the 40 bytes that
        // came.
        EXPECT_EQ(
            log.count(QStringLiteral("File transfer ERROR, message read did not succeed (%1 bytes)").arg(c.declared)),
            1);
    }
}

// Seeds of the room fuzz target for the chunk, give-control and device-control readers, as opcode (u16)
// and payload. PALVEK_WRITE_ROOMMEDIA_SEEDS=1 rewrites them; every other run checks them.
TEST(RoomApiRemoteFuzzSeeds, CorpusIsCurrent)
{
    const struct {
        uint16_t opcode;
        QByteArray payload;
    } seeds[] = {
        { OP_FILETRANSFER, chunk(8, 8) },
        { OP_GIVE_CONTROL, PayloadWriter().u64(5).u64(6).u8(1) },
        { 31291, av().u32(1280).u32(720) },
        { 31345, PayloadWriter().str("x").u64(0).u64(5).str("a").str("b").u16(6).str("c").str("d") },
    };
    const QString dir = QStringLiteral(PALVEK_SOURCE_DIR "/fuzz/corpus/roomApi/");
    // Being set is what counts, so the value 0 or an empty one also rewrites the files.
    const bool rewrite = qEnvironmentVariableIsSet("PALVEK_WRITE_ROOMMEDIA_SEEDS");
    for (const auto& s : seeds) {
        const QByteArray bytes = PayloadWriter().u16(s.opcode).bytes(s.payload);
        // The opcode alone names the file, so two seeds with the same opcode would share one; the
        // four here differ.
        QFile f(dir + QStringLiteral("op-%1").arg(s.opcode));
        SCOPED_TRACE(f.fileName().toStdString());
        if (rewrite) {
            // Opening for writing empties an existing file, so a seed that got shorter leaves no
            // old tail. The folder must exist, since QFile does not create it.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        } else {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes);
        }
    }
}

} // namespace

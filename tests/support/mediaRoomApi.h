/*
 * Writes the callbacks overridden here into the calls log as text: the callback's name, then its
 * arguments in a fixed order with spaces between them, so a test can compare whole lines and their
 * sequence. Numbers and flags mostly go through n(), and each finished line through line(). Two
 * callbacks also keep what a line can't hold: analysis data hands its annotations to boxes, and
 * file data copies its bytes into lastChunk. File data is also the one callback passed on to
 * RoomApi after it is recorded.
 */
#pragma once
// A recording room protocol that also logs the media, remote-control and file-transfer callbacks.
#include "base/objMsg.h"
#include "store/annotation.h"
#include "support/recordingRoomApi.h"

#include <QString>
#include <memory>
#include <vector>

class MediaRoomApi : public RecordingRoomApi {
public:
    using RecordingRoomApi::RecordingRoomApi;

    // Owns the annotations delivered so far; it grows with each onVideoAnalysisData call and
    // nothing here empties it.
    std::vector<std::unique_ptr<Annotation>> boxes;
    QByteArray lastChunk;
    // Tells a null pointer from a chunk of length zero; lastChunk is empty in both cases.
    bool chunkWasNull = false;

    // The parameter is unsigned and 64 bits wide, so the narrower ids fit and a bool becomes 1 or
    // 0. A negative value would wrap: -1 would read 18446744073709551615.
    static QString n(uint64_t v) { return QString::number(v); }
    void line(const QString& s) { calls.append(s); }

    void onVideoStopped(uint16_t id) override { line("onVideoStopped " + n(id)); }
    // The 8-bit type and codec are written as decimal numbers, not as characters. Id 3, owner 7,
    // type 1, codec 2, text "cam" and 640 x 480 give "onStartVideo 3 7 1 2 cam 640 480".
    void onStartVideo(
        uint16_t id, uint64_t owner, uint8_t type, uint8_t codec, const QString& text, uint32_t w, uint32_t h) override
    {
        line(QStringLiteral("onStartVideo %1 %2 %3 %4 %5 %6 %7")
                 .arg(id)
                 .arg(owner)
                 .arg(type)
                 .arg(codec)
                 .arg(text)
                 .arg(w)
                 .arg(h));
    }
    void onStopVideo(uint16_t id, uint64_t owner) override { line("onStopVideo " + n(id) + " " + n(owner)); }
    void onPauseVideo(uint16_t id, uint64_t owner) override { line("onPauseVideo " + n(id) + " " + n(owner)); }
    void onMicMutedByOther(uint64_t local, uint64_t muting) override
    {
        line("onMicMutedByOther " + n(local) + " " + n(muting));
    }
    void onMicOnOff(uint64_t id, bool on) override { line("onMicOnOff " + n(id) + " " + n(on)); }
    void onHandUp(uint64_t id) override { line("onHandUp " + n(id)); }
    void onHandDown(uint64_t id) override { line("onHandDown " + n(id)); }
    // The owner is written before the 16-bit id here, the reverse of onStopVideo and onPauseVideo,
    // so expected lines must follow each callback's own order.
    void onVideoAnnotationDel(const Guid& a, uint64_t owner, uint16_t id) override
    {
        line("onVideoAnnotationDel " + a.toQString() + " " + n(owner) + " " + n(id));
    }
    void onVideoAnnotationDelAll(uint64_t owner, uint16_t id) override
    {
        line("onVideoAnnotationDelAll " + n(owner) + " " + n(id));
    }
    // The line carries the number of annotations, not their content. Each pointer then goes into a
    // unique_ptr, so the annotations must come from new and the caller must not delete them; an
    // empty list logs 0 and adds nothing.
    void onVideoAnalysisData(uint64_t user, uint16_t id, const QList<Annotation*>& list) override
    {
        line("onVideoAnalysisData " + n(user) + " " + n(id) + " " + n(list.size()));
        for (Annotation* a : list)
            boxes.emplace_back(a);
    }
    void onVoipConfRequest(uint64_t id) override { line("onVoipConfRequest " + n(id)); }
    void onVoipConfCancel(uint64_t id) override { line("onVoipConfCancel " + n(id)); }
    void onVoipAudioResponse(uint64_t a, uint64_t c, bool ok) override
    {
        line("onVoipAudioResponse " + n(a) + " " + n(c) + " " + n(ok));
    }
    void onSipAnswered() override { line("onSipAnswered"); }
    void onSipCallState(ObjMsg* msg) override;
    // An empty name leaves two spaces in a row between the id and the flag.
    void onRecordingStatus(uint32_t action, uint64_t id, const QString& name, bool flag) override
    {
        line("onRecordingStatus " + n(action) + " " + n(id) + " " + name + " " + n(flag));
    }
    void onRecServerStatus(uint32_t s) override { line("onRecServerStatus " + n(s)); }
    void onRecordingStopped(uint64_t id) override { line("onRecordingStopped " + n(id)); }
    void onGetRecordingUrlResp(const Guid& a, const Guid& b, const QString& lang, uint8_t v8, uint32_t v32,
        const QString& t1, const QString& t2) override
    {
        line("onGetRecordingUrlResp " + a.toQString() + " " + b.toQString() + " " + lang + " " + n(v8) + " " + n(v32)
            + " " + t1 + " " + t2);
    }

    void onGiveControl(uint64_t id) override { line("onGiveControl " + n(id)); }
    void onGiveControlCancelled(uint64_t id) override { line("onGiveControlCancelled " + n(id)); }
    void onTakeControl(uint64_t id, bool f) override { line("onTakeControl " + n(id) + " " + n(f)); }
    void onReleaseControl(uint64_t id, bool f) override { line("onReleaseControl " + n(id) + " " + n(f)); }
    void onRequestRemoteControl(uint64_t id) override { line("onRequestRemoteControl " + n(id)); }
    void onRequestRemoteControlResp(uint64_t id, bool a) override
    {
        line("onRequestRemoteControlResp " + n(id) + " " + n(a));
    }
    void onRequestShareScreen(uint64_t id) override { line("onRequestShareScreen " + n(id)); }
    void onRequestShareScreenDeclined(uint64_t id, bool v) override
    {
        line("onRequestShareScreenDeclined " + n(id) + " " + n(v));
    }
    void onPressState(uint64_t id, bool s) override { line("onPressState " + n(id) + " " + n(s)); }
    void onAvRemoteStart(uint64_t c) override { line("onAvRemoteStart " + n(c)); }
    void onAvRemoteStarted(uint64_t c, bool f) override { line("onAvRemoteStarted " + n(c) + " " + n(f)); }
    void onAvRemoteControlResponse(uint64_t c) override { line("onAvRemoteControlResponse " + n(c)); }
    void onAvRemoteEnableMic(uint64_t c, bool on) override { line("onAvRemoteEnableMic " + n(c) + " " + n(on)); }
    void onAvRemoteEnableSpeaker(uint64_t c, bool on) override
    {
        line("onAvRemoteEnableSpeaker " + n(c) + " " + n(on));
    }
    void onAvRemoteEnableCamera(uint64_t c, bool on) override { line("onAvRemoteEnableCamera " + n(c) + " " + n(on)); }
    void onAvRemoteEnableLight(uint64_t c, bool on) override { line("onAvRemoteEnableLight " + n(c) + " " + n(on)); }
    void onAvRemoteMicVolume(uint64_t c, uint32_t v) override { line("onAvRemoteMicVolume " + n(c) + " " + n(v)); }
    void onAvRemoteSpeakerVolume(uint64_t c, uint32_t v) override
    {
        line("onAvRemoteSpeakerVolume " + n(c) + " " + n(v));
    }
    void onAvRemoteCameraZoom(uint64_t c, uint32_t v) override { line("onAvRemoteCameraZoom " + n(c) + " " + n(v)); }
    void onAvRemoteResolution(uint64_t c, uint32_t w, uint32_t h) override
    {
        line("onAvRemoteResolution " + n(c) + " " + n(w) + " " + n(h));
    }
    void onAvRemoteGetSettings(uint64_t c) override { line("onAvRemoteGetSettings " + n(c)); }
    void onAvRemoteSnap(uint64_t c) override { line("onAvRemoteSnap " + n(c)); }
    void onGetRemoteClipboard(uint64_t id) override { line("onGetRemoteClipboard " + n(id)); }
    void onRemoteClipboard(uint64_t from, uint64_t to, const QString& t) override
    {
        line("onRemoteClipboard " + n(from) + " " + n(to) + " " + t);
    }
    void onRequestSystemInfo(uint64_t id) override { line("onRequestSystemInfo " + n(id)); }
    // Brackets mark where t3 and t4 begin and end, so an empty one stays visible: an empty t3 and
    // "x" in t4 end the line with "[] [x]".
    void onSupportAgentRequest(
        uint64_t id, const QString& t1, const QString& t2, uint16_t kind, const QString& t3, const QString& t4) override
    {
        line("onSupportAgentRequest " + n(id) + " " + t1 + " " + t2 + " " + n(kind) + " [" + t3 + "] [" + t4 + "]");
    }
    void onFileTransferAccept(uint64_t s, uint64_t a, uint16_t id) override
    {
        line("onFileTransferAccept " + n(s) + " " + n(a) + " " + n(id));
    }
    void onFileTransferReject(uint64_t s, uint64_t a, uint16_t id) override
    {
        line("onFileTransferReject " + n(s) + " " + n(a) + " " + n(id));
    }
    void onFileTransferCancel(uint64_t s, uint64_t a, uint16_t id) override
    {
        line("onFileTransferCancel " + n(s) + " " + n(a) + " " + n(id));
    }
    // The size is signed, so it bypasses n(): a size of -1 is logged as -1 and not wrapped.
    void onFileTransferBegin(uint64_t s, uint64_t a, uint16_t id, const UntrustedText& name, int64_t size) override
    {
        line("onFileTransferBegin " + n(s) + " " + n(a) + " " + n(id) + " " + name.value + " " + QString::number(size));
    }
    void onFileTransferData(uint64_t s, uint64_t a, uint16_t id, uint16_t len, uint8_t* bytes) override
    {
        line("onFileTransferData " + n(s) + " " + n(a) + " " + n(id) + " " + n(len));
        chunkWasNull = bytes == nullptr;
        // This constructor copies len bytes, so lastChunk stays valid whatever happens to the
        // caller's buffer later. It is filled before the base call, which receives the same
        // pointer.
        lastChunk = bytes ? QByteArray(reinterpret_cast<const char*>(bytes), len) : QByteArray();
        // Names RoomApi directly, so an override of this callback in RecordingRoomApi would be
        // passed over.
        RoomApi::onFileTransferData(s, a, id, len, bytes);
    }
};

// Must be inline, as the header may be included by several sources and each would otherwise define
// the function anew. Reads the opcode alone and neither keeps nor deletes msg, which must not be
// null.
inline void MediaRoomApi::onSipCallState(ObjMsg* msg)
{
    line("onSipCallState " + n(msg->opcode()));
}

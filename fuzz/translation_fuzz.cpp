// The translation services' replies into the main window (shellInput.h), which has a room window open
// (room 9) for them to reach: the input is records (fuzzInput.h). A record whose first byte has bit 7
// set holds a manager message after it (opcode, two bytes big-endian, and payload) of the three kinds
// about translation: the provider and key, a translation error and the language list. Any other record
// is an answer of the speech thread: bit 0 of its first byte says success (the rest is the provider's
// reply) or failure (the rest is the failure text), bits 1 and 2 the provider, bits 3 to 5 the operation.
#include "fuzzInput.h"
#include "protocol/opcodes.h"
#include "shellInput.h"
#include "ui/chat/speechThread.h"

#include <cstdint>
#include <memory>

namespace {

bool isTranslationMessage(const QByteArray& message)
{
    if (message.size() < 2)
        return false;
    const uint16_t opcode = uint16_t((uint8_t(message[0]) << 8) | uint8_t(message[1]));
    return opcode == OP_TEXT_TRANSLATION_PROVIDER || opcode == OP_TRANSLATION_ERROR
        || opcode == OP_GET_TEXT_TRANS_LANGS_RESP;
}

void openRoom(fuzzshell::FuzzPalvek& window)
{
    if (window.findRoomWindow(fuzzroom::kRoomId))
        return;
    window.onReceiveRoomInvite(
        fuzzroom::kRoomId, 2, 5, fuzzroom::kPresenterUser, false, 2, QStringLiteral("Presenter"), QString());
    fuzzgui::settle();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    fuzzshell::FuzzPalvek& window = fuzzshell::mainWindow("translation");
    openRoom(window);
    for (const QByteArray& record : fuzzinput::records(data, size)) {
        if (record.isEmpty())
            continue;
        const uint8_t head = uint8_t(record[0]);
        const QByteArray rest = record.mid(1);
        if (head & 0x80) {
            if (isTranslationMessage(rest))
                fuzzshell::deliverManagerMessage(window, rest);
            continue;
        }
        auto* answer = new SpeechRequest;
        answer->tag = int64_t(fuzzroom::kRoomId);
        answer->provider = (head >> 1) & 3;
        answer->operation = (head >> 3) & 7;
        const bool succeeded = (head & 1) != 0;
        (succeeded ? answer->result : answer->error) = QString::fromUtf8(rest);
        VThreadMsg msg(succeeded ? SpeechThread::kMsgSucceeded : SpeechThread::kMsgFailed, nullptr);
        msg.setObject(answer); // the window takes the record over
        window.onThreadMsg(&msg);
    }
    fuzzgui::settle();
    return 0;
}

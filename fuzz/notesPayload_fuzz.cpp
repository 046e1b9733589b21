// Feeds arbitrary bytes to the shared notes as the document another participant sent (message 60's
// payload), as rich and as plain text. The text read must end before any zero byte, the list wrappers
// must come off what was wrapped here, and the notes view must load the text, read no file it names and
// send nothing back.
#include "base/objMsg.h"
#include "guiInput.h"
#include "protocol/roomApi.h"
#include "ui/content/notesWidget.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

// A room that counts what the notes would send.
class NotesRoom : public RoomApi {
public:
    NotesRoom()
        : RoomApi(1000, 0, 0, 9)
    {
    }
    void send(ObjMsg* msg, SendFlag, SendStream) override
    {
        ++sent;
        msg->release();
    }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }
    int sent = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzgui::application("notesPayload");
    static NotesRoom* room = new NotesRoom;
    static NotesWidget* notes = new NotesWidget(room, nullptr);
    const QByteArray payload(reinterpret_cast<const char*>(data), int(size));
    for (const bool rich : { true, false }) {
        const QString text = NotesWidget::payloadText(payload, rich);
        if (text.contains(QChar(0)))
            std::abort();
        // What this side wraps comes off again once the text carries the notes title.
        if (!text.contains(QLatin1String("Ostrel Palvek Table"))) {
            const QString titled = QStringLiteral("<html><head><title>Ostrel Palvek Notes (f)</title></head>") + text;
            const QString wrapped = NotesWidget::wrapAlignedLists(titled);
            if (wrapped.size() < titled.size() || NotesWidget::unwrapAlignedLists(wrapped).size() > wrapped.size())
                std::abort();
        }
        notes->applyRemoteText(payload, rich);
        if (notes->textUpdatePending() || notes->selectionUpdatePending() || room->sent != 0)
            std::abort();
    }
    return 0;
}

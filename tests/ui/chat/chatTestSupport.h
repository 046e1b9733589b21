/*
 * Runs a ChatWidget against a recording room so tests can inspect what it sends and asks for.
 * Permissions are granted when the fixture is built, and make() then creates the panel and hooks
 * its netmsg signal. From there each emitted message is copied into sent, in order, and can be
 * picked out by opcode and decoded again. The free functions build input lines and collect the
 * text of open dialogs.
 */
#pragma once
// A chat panel on a recording room, with the panel's outgoing messages kept as bytes.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "support/recordingRoomApi.h"
#include "ui/chat/chatWidget.h"
#include "ui/foundation/foundationResources.h"
#include "ui/foundation/roomPermissions.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The room also records the two language-button callbacks.
class ChatTestRoom : public RecordingRoomApi {
public:
    ChatTestRoom()
        : RecordingRoomApi(1000)
    {
    }
    void unclearNotify25(bool value) override
    {
        calls.append(QStringLiteral("unclearNotify25 ") + (value ? "true" : "false"));
    }
    void showTranslationServicesSettings() override { calls.append(QStringLiteral("showTranslationServicesSettings")); }
};

// One message the panel emitted: its opcode and its payload.
struct PanelMessage {
    uint16_t opcode = 0;
    QByteArray payload;
    // Rebuilds a whole message around the stored payload, since the payload was saved without its
    // leading bytes and the record reader needs an ObjMsg to read from.
    ChatRecord line() const
    {
        ObjMsg out(opcode);
        out.writeBytes(payload.constData(), payload.size());
        out.finalize();
        ObjMsg in(out.buffer(), out.end());
        ChatRecord r;
        r.read(in);
        return r;
    }
    // Reads just the first string; anything after it in the payload is ignored.
    QString firstString() const
    {
        ObjMsg out(opcode);
        out.writeBytes(payload.constData(), payload.size());
        out.finalize();
        ObjMsg in(out.buffer(), out.end());
        return in.readString();
    }
};

class ChatPanelFixture {
public:
    explicit ChatPanelFixture(std::initializer_list<RoomPermission> permissions = { RoomPermission::RoomChat })
    {
        initFoundationResources();
        grantRoomPermissions(room, permissions);
    }

    // Builds the panel; connected and content lookups answer from the fixture's fields.
    ChatWidget* make()
    {
        // The lambdas capture this and read the fields at call time, so a test can change
        // connected or contentIds after make(). The fixture must therefore stay at the same
        // address while the panel lives.
        panel = std::make_unique<ChatWidget>(
            &room, 1000,
            [this](const Guid& id) {
                lookedUp.append(id);
                return contentIds.contains(id);
            },
            [this] { return connected; });
        panel->ownName = QStringLiteral("Me");
        QObject::connect(panel.get(), &ChatWidget::netmsg, [this](ObjMsg* msg, bool) {
            msg->finalize();
            PanelMessage m;
            m.opcode = msg->opcode();
            // Drops the first 7 bytes of the finalized message: an end of 12 leaves a 5-byte
            // payload. QByteArray copies the bytes, so they outlive the release below.
            m.payload = QByteArray(reinterpret_cast<const char*>(msg->buffer()) + 7, int(msg->end()) - 7);
            sent.push_back(m);
            msg->release();
        });
        return panel.get();
    }

    std::vector<PanelMessage> sentWith(uint16_t opcode) const
    {
        std::vector<PanelMessage> out;
        for (const PanelMessage& m : sent) {
            if (m.opcode == opcode)
                out.push_back(m);
        }
        return out;
    }

    // Declared before panel so that it is destroyed after it; the panel holds a pointer to this
    // room.
    ChatTestRoom room;
    std::unique_ptr<ChatWidget> panel;
    // Calling make() again does not clear this list.
    std::vector<PanelMessage> sent;
    bool connected = true;
    QList<Guid> contentIds;
    // Every id the panel asked about, repeats included, whether or not it was found.
    QList<Guid> lookedUp;
};

inline ChatRecord chatLine(uint64_t sender, const QString& name, const QString& text, uint32_t time,
    uint8_t kind = ChatLinePlain, const QString& language = QString())
{
    return ChatRecord(name, text, QStringLiteral("Sans-serif,11,-1,5,50,0,0,0,0,0"), sender, language, time, kind);
}

// Texts of the visible message dialogs; closes them.
inline QStringList takeDialogTexts()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible()) {
            texts << d->text();
            d->close();
        }
    }
    // Handles events still queued after the closes before the caller goes on.
    QApplication::processEvents();
    return texts;
}

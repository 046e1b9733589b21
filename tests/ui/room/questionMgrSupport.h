/*
 * Fixture and helpers that run the questions panel against a test room without a server. A click
 * or key on the panel makes it send a request, which QuestionsTestRoom stores in sent as a
 * SentQuestion instead of passing it on. The server's side is played by PanelFixture::add, which
 * feeds a record to the room; the room's notice then goes back to the panel. Requests therefore
 * change nothing in the model by an echo until a test adds the copy itself. Messages stay open
 * until takeMessage clicks or closes them.
 */
#pragma once
// The questions panel under test on a room session: the room keeps the question requests it would
// send, passes its questions notices to the panel as the room window does, and holds the permissions
// the test grants. Messages are found among the visible dialogs and answered by clicking.
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "qClientRoomTestSupport.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/msgBytes.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomQuestions.h"
#include "ui/room/questionMgr.h"
#include "ui/room/questionTree.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <initializer_list>
#include <memory>
#include <vector>

namespace questiontest {

constexpr uint64_t kOwnId = 2001; // TestRoom's user
constexpr uint64_t kAnnId = 3001;

// Byte 0 is fixed, so even qid(0) is not null. Only the low byte of n is kept: qid(1) and qid(257)
// are equal.
inline Guid qid(int n)
{
    Guid g;
    g.bytes[0] = 0x52;
    g.bytes[15] = uint8_t(n);
    return g;
}

// Built from local time, so a label shown in local time reads the same in every time zone.
inline uint32_t at(int hour, int minute)
{
    return uint32_t(QDateTime(QDate(2026, 3, 4), QTime(hour, minute)).toSecsSinceEpoch());
}

struct SentQuestion {
    uint16_t opcode = 0;
    QByteArray payload;
    // The record of a 320.
    QuestionRecord record() const
    {
        // The message rebuilt from the payload belongs to this method and is released once the
        // record has been read.
        ObjMsg* m = testsupport::receivedMsg(opcode, payload);
        QuestionRecord r;
        r.read(*m);
        m->release();
        return r;
    }
    Guid guid() const
    {
        Guid g;
        if (payload.size() >= 16)
            std::memcpy(g.bytes, payload.constData(), 16);
        return g;
    }
    // The count change follows the 16 GUID bytes as a big-endian 32-bit number, so minus one reads
    // as 0xFFFFFFFF. A payload under 20 bytes gives 0.
    uint32_t meToo() const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(payload.constData()) + 16;
        return payload.size() >= 20 ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]) : 0;
    }
};

class QuestionsTestRoom : public roomtest::TestRoom {
public:
    using TestRoom::TestRoom;

    void send(ObjMsg* msg, SendFlag flag, SendStream stream) override
    {
        const uint16_t op = msg->opcode();
        // Relies on the question opcodes being one unbroken range. A stored message goes no
        // further, so it is released here; others take the base class's way.
        if (op >= OP_QUESTION_ADD && op <= OP_QUESTION_DEL_ALL) {
            sent.push_back({ op, testsupport::payloadBytes(*msg) });
            msg->release();
            return;
        }
        TestRoom::send(msg, flag, stream);
    }
    void onQuestionAdded(QStandardItem* q, QStandardItem* a, bool notify) override
    {
        // Null until the fixture has built the panel, and in tests that leave it unset.
        if (panel)
            panel->onQuestionAdded(q, a);
    }

    // The own permissions: only these ids.
    void grant(std::initializer_list<RoomPermission> ids)
    {
        uint8_t bytes[8] = {};
        for (RoomPermission permission : ids) {
            const int id = int(permission);
            // Ids count from the highest bit of byte 0: id 28 sets 0x80 >> 4 = 0x08 in byte 3.
            // Eight bytes hold ids 0 to 63.
            bytes[id / 8] |= uint8_t(0x80 >> (id % 8));
        }
        setOwnPermissionBytes(8, bytes);
    }

    QuestionMgr* panel = nullptr;
    std::vector<SentQuestion> sent;
};

inline QuestionRecord question(int n, const QString& text, const QString& name, uint64_t userId)
{
    return QuestionRecord(text, name, userId, 0, 0, QString(), qid(n), at(14, 5), Guid());
}

inline QuestionRecord answer(int n, int q, const QString& text, const QString& name, uint64_t userId)
{
    return QuestionRecord(text, name, userId, 0, 1, QString(), qid(n), at(14, 6), qid(q));
}

// The visible message, if any.
inline VDialog* openMessage()
{
    return ModalAnswerer::findTopLevel<VDialog>();
}

inline QString takeMessage(bool ok = true)
{
    VDialog* d = openMessage();
    if (!d)
        return QString();
    // Read before the click, since closing may delete the dialog. An empty result also stands for
    // no message.
    const QString text = d->text();
    if (ok)
        d->okButton()->click();
    else
        d->close();
    // Deletes the closed dialog now, so the next call finds the following message and not this
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

// A room, the tab that holds the panel, and the panel with every permission and setter on.
class PanelFixture {
public:
    PanelFixture()
    {
        // The room's permissions and the panel's setters are separate; a test that withdraws a
        // right changes both.
        room.grant({ RoomPermission::ViewAllQuestions, RoomPermission::AddQuestions, RoomPermission::DeleteQuestions,
            RoomPermission::AddAnswers, RoomPermission::Print, RoomPermission::Export });
        panel = new QuestionMgr(&tab, &room, room.questionsModel());
        room.panel = panel;
        panel->setOwnName(QStringLiteral("Cara Test"));
        panel->setOwnUserId(kOwnId);
        panel->setLanguage(QStringLiteral("en"));
        panel->setCanAddQuestions(true);
        panel->setCanAnswer(true);
        panel->setViewAllQuestions(true);
        panel->setCanDeleteQuestions(true);
        auto* layout = new QVBoxLayout(&tab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel);
        // A tab of the same size in points at every scale.
        const double factor = testsupport::inScaledChild() ? testsupport::scaledChildDpi() / 96.0 : 1.0;
        tab.resize(qRound(760 * factor), qRound(420 * factor));
        tab.show();
    }
    ~PanelFixture()
    {
        while (takeMessage(false).size())
            ;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void add(const QuestionRecord& r, bool live = true) { room.onQuestionAdd(new QuestionRecord(r), live ? 1 : 0); }
    QStandardItemModel* model() const { return room.questionsModel(); }
    QMgrTreeView* tree() const { return panel->tree(); }
    QuestionEdit* editor() const
    {
        // A closed editor can remain a hidden child until its deferred deletion, so only a visible
        // one counts.
        for (QuestionEdit* e : tree()->findChildren<QuestionEdit*>()) {
            if (e->isVisible())
                return e;
        }
        return nullptr;
    }
    QPoint centre(const QModelIndex& index) const { return tree()->visualRect(index).center(); }

    // Members are destroyed from the bottom up: the tab takes the panel with it while the room and
    // its model still exist.
    RecordingRoomHost host;
    roomtest::RecordingModel manager;
    QuestionsTestRoom room { &host, &manager };
    QWidget tab;
    QuestionMgr* panel = nullptr;
};

} // namespace questiontest
